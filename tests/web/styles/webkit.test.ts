// The same stylesheet in WebKitGTK, the engine of the app's own windows:
// breakpoints, the small view's frame, hidden parts, the font and the glass
// blur must hold there too. Screenshots go to build/screenshots/.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { bundledCss, fontFile, makeFont, root } from './support/page';
import { builtIndex, shotsDir as shots } from '../support/built-page';

vi.setConfig({ testTimeout: 180_000, hookTimeout: 180_000 });

type Probe = Record<string, {
  rail: number; sheet: number; stores: number; shot: [number, number]; speedHint: string;
  hiddenCard: string; hiddenStamps: string; top: string; glassBlur: string; font: boolean; window: [number, number];
}>;

describe.skipIf(!existsSync('/usr/bin/xvfb-run'))('in WebKitGTK', () => {
  let dir: string;
  let probe: Probe;
  beforeAll(async () => {
    makeFont();
    dir = mkdtempSync(join(tmpdir(), 'pf-webkit-'));
    mkdirSync(join(dir, 'fixtures'));
    writeFileSync(join(dir, 'index.css'), await bundledCss());
    copyFileSync(builtIndex, join(dir, 'fixtures', 'app.html'));
    mkdirSync(shots, { recursive: true });
    const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1440x900x24', 'dbus-run-session', '--',
      join(root, 'tests', 'web', 'styles', 'webkit', 'probe.py'), join(dir, 'index.css'), fontFile, join(dir, 'fixtures'), shots],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 150_000 });
    probe = JSON.parse(out.trim().split('\n').pop()!);
  });
  afterAll(() => { if (dir) rmSync(dir, { recursive: true, force: true }); });

  it('lays out both sides of the 1080 px breakpoint and the 660 px height', () => {
    expect(probe['main-1080'].window).toEqual([1080, 800]);
    expect([probe['main-1080'].rail, probe['main-1080'].sheet, probe['main-1080'].stores]).toEqual([300, 336, 336]);
    expect([probe['main-1079'].rail, probe['main-1079'].sheet, probe['main-1079'].stores]).toEqual([284, 316, 336]);
    expect(probe['main-1080'].speedHint).toBe('block');
    expect(probe['main-1079'].speedHint).toBe('none');
  });

  it('gives the small view its 356 x 188 shop and hides the main view', () => {
    expect(probe.mini.shot).toEqual([356, 188]);
    expect(probe.mini.top).toBe('none');
  });

  it('keeps hidden parts hidden, loads the font and blurs the glass', () => {
    for (const view of Object.values(probe)) {
      expect([view.hiddenCard, view.hiddenStamps]).toEqual(['none', 'none']);
      expect(view.font).toBe(true);
      expect(view.glassBlur).toContain('blur(26px)');
    }
    expect(probe['main-1080'].top).toBe('grid');
  });
});
