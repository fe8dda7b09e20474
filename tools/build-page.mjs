// Builds the page folder: the bundled script and stylesheet under
// content-hashed names in /assets/, index.html naming them, the static files
// of assets/ (icons, fonts, models, pictures) and what the art makers draw.
//
//   node tools/build-page.mjs --out DIR [--work DIR] [--sourcemap]
//
// --sourcemap (test builds): the script names its source map, a file beside
// it, so the web view's inspector and error reports point into web/.
//
// The CMake build runs this as a custom command (src/manifest/CMakeLists.txt)
// with the page folder <build>/page and the work folder <build>/page-work; the
// page folder ends up holding only what the page loads, nothing of the build.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');

function option(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

const out = resolve(option('--out') ?? process.env.PAGE_OUT ?? join(root, 'build', 'page'));
const work = resolve(option('--work') ?? `${out}-work`);
const sourcemap = process.argv.includes('--sourcemap');
const hash = (text) => createHash('sha256').update(text).digest('hex').slice(0, 8);

// The script's first statement notes on the page's timeline when the script
// began to run, after its load and parse (the benches read it).
const SCRIPT_RUN_MARK = 'globalThis.performance?.mark?.("pf:script-run");';

async function bundle(entry, loader, map = false, banner = undefined) {
  const result = await build({
    banner: banner ? { js: banner } : undefined,
    entryPoints: [join(root, entry)],
    bundle: true,
    write: false,
    minify: true,
    format: 'esm',
    target: ['es2022'],
    loader,
    logLevel: 'warning',
    external: ['/fonts/*', '/icons/*', '/painted/*'],
    // a test build's map goes in its own file, read only when the inspector asks:
    // the script the window loads and parses stays as small as a release's
    sourcemap: map ? 'external' : false,
    outdir: map ? 'assets' : undefined,
  });
  const code = result.outputFiles.find((f) => !f.path.endsWith('.map'));
  const mapFile = result.outputFiles.find((f) => f.path.endsWith('.map'));
  return map ? { code: code.text, map: mapFile?.text ?? null } : code.text;
}

// The art makers: every executable art/<name>/make* file, run in a fixed
// order (folder names, then file names, in byte order). Each maker gets
//   PF_ART_OUT    a folder of its own, emptied before it runs, that it fills
//                 with page files only (laid out as the page loads them,
//                 e.g. fonts/X.ttf); it is copied into the page folder;
//   PF_ART_CACHE  a folder of its own that is kept between builds, for
//                 stamps, intermediate files and anything else it reuses;
//   PF_ART_EARLIER the output folders of the makers that ran before it,
//                 joined by ":", for a maker that draws from their files
//                 (the pictures maker renders the models and sets the font).
// The order is fixed so that such a maker always finds what it reads.
// Makers run with the source root as their working folder and must write
// nothing anywhere else. Answers the output folders in the order they ran.
function runArtMakers() {
  const artRoot = join(root, 'art');
  const outs = [];
  if (!existsSync(artRoot)) return outs;
  const byName = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  const folders = readdirSync(artRoot, { withFileTypes: true }).filter((d) => d.isDirectory()).map((d) => d.name);
  for (const name of folders.sort(byName)) {
    const makers = readdirSync(join(artRoot, name))
      .filter((f) => f.startsWith('make'))
      .sort(byName)
      .map((f) => join(artRoot, name, f))
      .filter((p) => {
        const info = statSync(p);
        return info.isFile() && (info.mode & 0o111) !== 0;
      });
    if (makers.length === 0) continue;
    const artOut = join(work, 'art', name);
    const cache = join(work, 'cache', name);
    rmSync(artOut, { recursive: true, force: true });
    mkdirSync(artOut, { recursive: true });
    mkdirSync(cache, { recursive: true });
    for (const maker of makers) {
      execFileSync(maker, {
        cwd: root,
        stdio: 'inherit',
        env: { ...process.env, PF_ART_OUT: artOut, PF_ART_CACHE: cache, PF_ART_EARLIER: outs.join(':') },
      });
    }
    outs.push(artOut);
  }
  return outs;
}

const artOuts = runArtMakers();

// The new folder is made beside the old one and swapped in at the end, so a
// failed build never leaves half a page behind.
const fresh = `${out}.new-${process.pid}`;
rmSync(fresh, { recursive: true, force: true });
mkdirSync(join(fresh, 'assets'), { recursive: true });

// Static files first, so the built script and stylesheet can never be shadowed.
for (const folder of [join(root, 'assets'), ...artOuts]) {
  if (existsSync(folder)) cpSync(folder, fresh, { recursive: true });
}

const script = await bundle('web/main/index.ts', undefined, sourcemap, SCRIPT_RUN_MARK);
const css = existsSync(join(root, 'web/styles/index.css')) ? await bundle('web/styles/index.css', { '.css': 'css' }) : '';
const jsText = typeof script === 'string' ? script : script.code;
const jsName = `/assets/index-${hash(jsText)}.js`;
const cssName = `/assets/index-${hash(css)}.css`;
if (typeof script === 'string' || !script.map) {
  writeFileSync(join(fresh, jsName), jsText);
} else {
  writeFileSync(join(fresh, `${jsName}.map`), script.map);
  writeFileSync(join(fresh, jsName), `${jsText}//# sourceMappingURL=${jsName.slice('/assets/'.length)}.map\n`);
}
writeFileSync(join(fresh, cssName), css);

// web/index.html names "/assets/index.js" and "/assets/index.css"; the built
// copy names the hashed files.
const html = readFileSync(join(root, 'web/index.html'), 'utf8')
  .replaceAll('/assets/index.js', jsName)
  .replaceAll('/assets/index.css', cssName);
writeFileSync(join(fresh, 'index.html'), html);

rmSync(out, { recursive: true, force: true });
renameSync(fresh, out);
console.log(`page built in ${out}: ${jsName} ${cssName}`);
