// The hash of everything the onboarding video is recorded from: the files the
// recording page's script and stylesheet are bundled from (as esbuild reads
// them, so a change to code the recording never runs leaves the video
// current), every art maker (models, pictures, fonts, icons), and the
// versions of the packages that draw and encode. The maker compares it with
// the stamp kept beside the committed video.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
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

/** The source files of both bundles, outside node_modules (whose versions are hashed instead). */
async function bundledFiles() {
  const files = new Set();
  for (const options of [RECORDING_SCRIPT, RECORDING_STYLES]) {
    const r = await build({ ...options, absWorkingDir: root, write: false, metafile: true, outdir: join(root, 'build', 'onboarding') });
    for (const input of Object.keys(r.metafile.inputs)) {
      if (!input.split('/').includes('node_modules')) files.add(resolve(root, input));
    }
  }
  return [...files];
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
  const files = new Set([...FOLDERS.flatMap((f) => filesUnder(join(root, f))), ...(await bundledFiles())]);
  for (const file of [...files].sort()) {
    h.update(relative(root, file)).update('\0').update(readFileSync(file)).update('\0');
  }
  for (const pkg of ['three', 'esbuild']) {
    h.update(pkg).update(JSON.parse(readFileSync(join(root, 'node_modules', pkg, 'package.json'), 'utf8')).version);
  }
  return h.digest('hex');
}
