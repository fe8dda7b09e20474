// Bundles the development pages of web/dev/ into a folder of their own
// (never the page folder the app ships), to be served beside the built page
// folder, which gives them fonts, icons and models.
//
//   node tools/build-dev.mjs [--out DIR]        (default build/dev)
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const PAGES = ['shop', 'scene', 'start'];

/** Builds every development page into `out`; answers the folder. */
export async function buildDevPages(out = join(root, 'build', 'dev')) {
  mkdirSync(out, { recursive: true });
  for (const name of PAGES) {
    await build({
      entryPoints: [join(root, 'web', 'dev', `${name}.ts`)],
      outfile: join(out, `${name}.js`),
      bundle: true,
      format: 'esm',
      target: ['es2022'],
      logLevel: 'warning',
      external: ['/fonts/*', '/icons/*', '/painted/*'],
    });
    // a page's own style sheet, when it has one, bundled beside it
    const css = join(root, 'web', 'dev', `${name}.css`);
    if (existsSync(css)) {
      await build({
        entryPoints: [css],
        outfile: join(out, `${name}.css`),
        bundle: true,
        logLevel: 'warning',
        external: ['/fonts/*', '/icons/*', '/painted/*'],
      });
    }
    copyFileSync(join(root, 'web', 'dev', `${name}.html`), join(out, `${name}.html`));
  }
  return out;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const i = process.argv.indexOf('--out');
  const out = await buildDevPages(i > 0 ? resolve(process.argv[i + 1]) : undefined);
  console.log(`development pages in ${out}`);
}
