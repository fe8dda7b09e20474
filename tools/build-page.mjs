// Builds the page folder web/dist/: the bundled script and stylesheet under
// content-hashed names in /assets/, index.html naming them, and the static
// files of assets/ (icons, fonts, models, pictures) beside them.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const out = process.env.PAGE_OUT || join(root, 'web', 'dist');
const hash = (text) => createHash('sha256').update(text).digest('hex').slice(0, 8);

async function bundle(entry, loader) {
  const result = await build({
    entryPoints: [join(root, entry)],
    bundle: true,
    write: false,
    minify: true,
    format: 'esm',
    target: ['es2022'],
    loader,
    logLevel: 'warning',
    external: ['/fonts/*', '/icons/*', '/painted/*'],
  });
  return result.outputFiles[0].text;
}

// The art makers (executable art/<name>/make* scripts) write generated files
// into build/art/, which is copied into the page folder below.
const artRoot = join(root, 'art');
if (existsSync(artRoot)) {
  for (const dir of readdirSync(artRoot, { withFileTypes: true }).filter((d) => d.isDirectory())) {
    for (const file of readdirSync(join(artRoot, dir.name)).filter((f) => f.startsWith('make')).sort()) {
      const maker = join(artRoot, dir.name, file);
      const info = statSync(maker);
      if (info.isFile() && info.mode & 0o111) execFileSync(maker, { cwd: root, stdio: 'inherit' });
    }
  }
}

rmSync(out, { recursive: true, force: true });
mkdirSync(join(out, 'assets'), { recursive: true });

// Static files first, so the built script and stylesheet can never be shadowed.
for (const folder of [join(root, 'assets'), join(root, 'build', 'art')]) {
  if (existsSync(folder)) cpSync(folder, out, { recursive: true });
}

const js = await bundle('web/main/index.ts');
const css = existsSync(join(root, 'web/styles/index.css')) ? await bundle('web/styles/index.css', { '.css': 'css' }) : '';
const jsName = `/assets/index-${hash(js)}.js`;
const cssName = `/assets/index-${hash(css)}.css`;
writeFileSync(join(out, jsName), js);
writeFileSync(join(out, cssName), css);

// web/index.html names "/assets/index.js" and "/assets/index.css"; the built
// copy names the hashed files.
const html = readFileSync(join(root, 'web/index.html'), 'utf8')
  .replaceAll('/assets/index.js', jsName)
  .replaceAll('/assets/index.css', cssName);
writeFileSync(join(out, 'index.html'), html);
console.log(`page built: ${jsName} ${cssName}`);
