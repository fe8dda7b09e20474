// Each notice kind in WebKitGTK, the engine of the app's own windows: open,
// the main answer focused, the card inside the window, the coin only for the
// dollar icon. Snapshots go to build/screenshots/.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { builtIndex, shotsDir as shots } from '../support/built-page';
import { bundledCss, fontFile, makeFont, root } from '../styles/support/page';
import { KINDS } from './support/notice-kinds';
import { noticeScript } from './support/notice-script';

vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

type Shown = { open: boolean; focused: string; card: number[]; window: number[]; iconPaths: number; coin: boolean };

const picture = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#e3a47c"/></svg>';

describe.skipIf(!existsSync('/usr/bin/xvfb-run'))('notices in WebKitGTK', () => {
  let dir: string;
  let shown: Record<string, Shown>;
  beforeAll(async () => {
    makeFont();
    dir = mkdtempSync(join(tmpdir(), 'pf-notice-webkit-'));
    mkdirSync(join(dir, 'assets'));
    mkdirSync(join(dir, 'fonts'));
    const html = readFileSync(builtIndex, 'utf8').replace(/\/assets\/index-[0-9a-f]+\.css/, '/assets/index.css');
    const script = (await noticeScript()).replaceAll('</script', '<\\/script');
    writeFileSync(join(dir, 'index.html'), html.replace(/<script[^>]*src="[^"]*"[^>]*><\/script>/, '').replace('</body>', `<script>${script}</script></body>`));
    writeFileSync(join(dir, 'assets', 'index.css'), await bundledCss());
    copyFileSync(fontFile, join(dir, 'fonts', 'PlusJakartaSans.ttf'));
    writeFileSync(join(dir, 'picture.svg'), picture);
    mkdirSync(shots, { recursive: true });
    const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1440x900x24', 'dbus-run-session', '--',
      join(root, 'tests', 'web', 'ui', 'webkit', 'notices.py'), dir, shots, ...KINDS.map((k) => k.name)],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 150_000 });
    shown = JSON.parse(out.trim().split('\n').pop()!);
  });
  afterAll(() => {
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it.each(KINDS)('$name', ({ name, notice }) => {
    const s = shown[name];
    expect(s, `${name} was not shown`).toBeDefined();
    const [left, top, right, bottom] = s.card;
    const [w, h] = s.window;
    expect({ open: s.open, focused: s.focused, coin: s.coin, paths: s.iconPaths }).toEqual({
      open: true, focused: notice.actions.find((a) => a.main)!.label, coin: name === 'stop', paths: name === 'stop' ? 0 : 1,
    });
    expect(left >= 0 && top >= 0 && right <= w && bottom <= h && right - left > 200, `card ${s.card} in ${s.window}`).toBe(true);
  });
});
