// The feed's states and the three tips once in WebKitGTK, the engine of the
// app's windows, which measures text its own way. The snapshot goes to
// build/screenshots/.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { builtIndex } from '../support/built-page';
import { bundledCss, fontFile, makeFont, root } from '../styles/support/page';
import { tipsScript } from './support/tips-script';

vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

interface Measured {
  emptyShown: boolean;
  noneShown: boolean;
  shortTip: boolean;
  longTip: boolean;
  longTipGap: number;
  hiddenOnScroll: boolean;
  tipLeft: number;
  tipContent: string;
  thingRight: number[];
  thingBottom: number[];
  view: number[];
}

const picture = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#e3a47c"/></svg>';

describe.skipIf(!existsSync('/usr/bin/xvfb-run'))('feed and tips in WebKitGTK', () => {
  let dir: string;
  let m: Measured;
  beforeAll(async () => {
    makeFont();
    dir = mkdtempSync(join(tmpdir(), 'pf-tips-webkit-'));
    mkdirSync(join(dir, 'assets'));
    mkdirSync(join(dir, 'fonts'));
    const html = readFileSync(builtIndex, 'utf8').replace(/\/assets\/index-[0-9a-f]+\.css/, '/assets/index.css');
    const script = (await tipsScript()).replaceAll('</script', '<\\/script');
    const page = html
      .replace(/<script[^>]*src="[^"]*"[^>]*><\/script>/, '')
      .replace('<body>', '<body class="main">')
      .replace('</body>', `<script>${script}</script></body>`);
    writeFileSync(join(dir, 'index.html'), page);
    writeFileSync(join(dir, 'assets', 'index.css'), await bundledCss());
    copyFileSync(fontFile, join(dir, 'fonts', 'PlusJakartaSans.ttf'));
    writeFileSync(join(dir, 'picture.svg'), picture);
    const shots = join(root, 'build', 'screenshots');
    mkdirSync(shots, { recursive: true });
    const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1440x900x24', 'dbus-run-session', '--',
      join(root, 'tests', 'web', 'features', 'webkit', 'tips.py'), dir, shots],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 150_000 });
    m = JSON.parse(out.trim().split('\n').pop()!).tips;
  });
  afterAll(() => {
    if (dir && !process.env.PF_KEEP) rmSync(dir, { recursive: true, force: true });
  });

  it('shows the empty and no-match states as the rows and filter say', () => {
    expect([m.emptyShown, m.noneShown]).toEqual([true, true]);
  });

  it('shows the floating tip for a cut-off line only, 6 px under it, and hides it on scroll', () => {
    expect({ short: m.shortTip, long: m.longTip, gap: m.longTipGap, hidden: m.hiddenOnScroll }).toEqual({ short: false, long: true, gap: 6, hidden: true });
  });

  it('keeps a plain tooltip 8 px from the left edge with its own text measure', () => {
    expect(Math.abs(m.tipLeft - 8)).toBeLessThanOrEqual(1);
  });

  it('draws a tooltip with an empty alternative text, so it never joins the name of its element', () => {
    expect(m.tipContent).toMatch(/\/ ""$/);
  });

    it('flips the thing tip at the right and bottom edges', () => {
    const [w, h] = m.view;
    const [left, , tw] = m.thingRight;
    const [, top, , th] = m.thingBottom;
    expect(Math.abs(left - (w - 10 - 12 - tw))).toBeLessThanOrEqual(1);
    expect(Math.abs(top - (h - 10 - 12 - th))).toBeLessThanOrEqual(1);
  });
});
