// The build the page tests look at: its page folder, the build's own
// (PF_PAGE_DIR, set by scripts/test-all) or build/page, and beside it the
// development pages' folder and the screenshots. Run once before the
// tests (vitest globalSetup): makes the page with tools/build-page.mjs when the
// folder is missing or older than web/index.html, so the tests never look at
// a stale page when run on their own.
import { execFileSync } from 'node:child_process';
import { existsSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

export const pageDir = resolve(process.env.PF_PAGE_DIR ?? join(root, 'build', 'page'));
/** The build folder holding the page folder, e.g. build/. */
export const buildDir = dirname(pageDir);
/** Where the tests bundle the development pages of web/dev/. */
export const devDir = join(buildDir, 'dev');
export const shotsDir = join(buildDir, 'screenshots');
export const builtIndex = join(pageDir, 'index.html');
export const fontFile = join(pageDir, 'fonts', 'PlusJakartaSans.ttf');
export const licenceFile = join(pageDir, 'fonts', 'PlusJakartaSans-OFL.txt');

function stale(): boolean {
  if (!existsSync(builtIndex) || !existsSync(fontFile)) return true;
  return statSync(join(root, 'web', 'index.html')).mtimeMs > statSync(builtIndex).mtimeMs;
}

export default function setup(): void {
  if (!stale()) return;
  execFileSync(process.execPath, [join(root, 'tools', 'build-page.mjs'), '--out', pageDir, '--work', `${pageDir}-work`], {
    cwd: root,
    stdio: 'pipe',
  });
}
