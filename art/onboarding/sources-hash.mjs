// The hash of everything the onboarding video is recorded from: the recording
// page, the page's scripts and styles, the models' and pictures' makers, and
// the versions of the packages that draw and encode. The maker compares it
// with the stamp kept beside the committed video.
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
const FOLDERS = ['art/onboarding', 'art/models', 'art/pictures', 'web'];

function filesUnder(dir) {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true })
    .flatMap((d) => (d.isDirectory() ? filesUnder(join(dir, d.name)) : [join(dir, d.name)]))
    .filter((f) => !OUTPUTS.has(f))
    .sort();
}

export function sourcesHash() {
  const h = createHash('sha256');
  for (const file of FOLDERS.flatMap((f) => filesUnder(join(root, f)))) {
    h.update(relative(root, file)).update('\0').update(readFileSync(file)).update('\0');
  }
  for (const pkg of ['three', 'esbuild']) {
    h.update(pkg).update(JSON.parse(readFileSync(join(root, 'node_modules', pkg, 'package.json'), 'utf8')).version);
  }
  return h.digest('hex');
}
