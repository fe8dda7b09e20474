// The hash of everything the onboarding video is recorded from: the recording
// page's script and stylesheet as esbuild writes them (minified, without
// comments, only the code the recording can reach), every art maker (models,
// pictures, fonts, icons), and the versions of the packages that draw and
// encode. Hashing the bundles rather than their source files keeps the video
// current through comments, names and moves of code that draw the same shop;
// a change to what the recording runs makes it stale. The maker compares the
// hash with the stamp kept beside the committed video.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

export const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, '..', '..');
export const VIDEO = join(here, 'preview.mp4');
export const POSTER = join(here, 'poster.jpg');
export const STAMP = join(here, 'sources.stamp');

// The recorded files and their stamp are the output, never an input.
const OUTPUTS = new Set([VIDEO, POSTER, STAMP]);
const FOLDERS = ['art'];

/** The recording's two bundles, built the same way by record-video. */
export const RECORDING_SCRIPT = {
  entryPoints: [join(here, 'record', 'page.ts')],
  bundle: true, format: 'esm', target: ['es2022'], logLevel: 'warning',
  external: ['/fonts/*', '/icons/*', '/painted/*'],
};
export const RECORDING_STYLES = {
  entryPoints: [join(root, 'web', 'styles', 'index.css')],
  bundle: true, logLevel: 'warning', external: ['/fonts/*', '/icons/*', '/painted/*'],
};

/** Both bundles as the recording gets them, minified so that what they run is all that counts. */
async function bundles() {
  const out = [];
  for (const options of [RECORDING_SCRIPT, RECORDING_STYLES]) {
    const r = await build({
      ...options, absWorkingDir: root, write: false, minify: true, legalComments: 'none', charset: 'utf8',
      outdir: join(root, 'build', 'onboarding'),
    });
    for (const file of r.outputFiles) out.push({ name: relative(root, file.path), bytes: file.contents });
  }
  return out;
}

function filesUnder(dir) {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true })
    .flatMap((d) => (d.isDirectory() ? filesUnder(join(dir, d.name)) : [join(dir, d.name)]))
    .filter((f) => !OUTPUTS.has(f))
    .sort();
}

export async function sourcesHash() {
  const h = createHash('sha256');
  for (const file of FOLDERS.flatMap((f) => filesUnder(join(root, f)))) {
    h.update(relative(root, file)).update('\0').update(readFileSync(file)).update('\0');
  }
  for (const bundle of await bundles()) h.update(bundle.name).update('\0').update(bundle.bytes).update('\0');
  for (const pkg of ['three', 'esbuild']) {
    h.update(pkg).update(JSON.parse(readFileSync(join(root, 'node_modules', pkg, 'package.json'), 'utf8')).version);
  }
  return h.digest('hex');
}
