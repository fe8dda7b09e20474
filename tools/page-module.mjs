// Helpers for the build tools that turn the page's own tables (TypeScript
// under web/) into C++ headers, so the shell and the page share one list.
import { build } from 'esbuild';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';

/** The module at `file`, bundled by esbuild and imported in Node. */
export async function importPageModule(file) {
  const text = (await build({ entryPoints: [file], bundle: true, write: false, format: 'esm', logLevel: 'warning' }))
    .outputFiles[0].text;
  return import('data:text/javascript;base64,' + Buffer.from(text).toString('base64'));
}

/** Writes `text` to `out` only when it differs, so an unchanged header rebuilds nothing. */
export function writeIfChanged(out, text) {
  mkdirSync(dirname(out), { recursive: true });
  if (!existsSync(out) || readFileSync(out, 'utf8') !== text) writeFileSync(out, text);
}

/** The value of `--out FILE`, or ends the tool with its usage. */
export function outArgument(usage) {
  const at = process.argv.indexOf('--out');
  if (at < 0 || !process.argv[at + 1]) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  return process.argv[at + 1];
}
