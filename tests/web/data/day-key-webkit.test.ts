// Day keys in WebKitGTK, the engine of the app's windows: its "en-CA" dates
// are not the YYYY-MM-DD that Node gives, so the keys come from the parts.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { root } from '../styles/support/page';
import { bundlePageScript } from '../ui/support/page-bundle';

vi.setConfig({ testTimeout: 120_000, hookTimeout: 120_000 });

interface Keys {
  zoned: string;
  tokyo: string;
  none: string;
  refused: string;
  plainText: string;
}

describe.skipIf(!existsSync('/usr/bin/xvfb-run'))('day keys in WebKitGTK', () => {
  let dir: string;
  let keys: Keys;
  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'pf-day-key-webkit-'));
    const script = (await bundlePageScript(`
      import { dayKeyInZone } from './web/data/season-calendar';
      window.pfDayKey = dayKeyInZone;`)).replaceAll('</script', '<\\/script');
    writeFileSync(join(dir, 'index.html'), `<!doctype html><html><body><script>${script}</script></body></html>`);
    const shots = join(root, 'build', 'screenshots');
    mkdirSync(shots, { recursive: true });
    const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 800x600x24', 'dbus-run-session', '--',
      join(root, 'tests', 'web', 'data', 'webkit', 'day-key.py'), dir, shots],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 100_000 });
    keys = JSON.parse(out.trim().split('\n').pop()!).dayKey;
  });
  afterAll(() => {
    if (dir && !process.env.PF_KEEP) rmSync(dir, { recursive: true, force: true });
  });

  it('gives YYYY-MM-DD with a zone, without one and for a refused zone', () => {
    expect([keys.zoned, keys.tokyo]).toEqual(['2025-02-01', '2025-02-01']);
    expect(keys.none).toMatch(/^2025-0[12]-\d\d$/);
    expect(keys.refused).toBe(keys.none);
  });

  it('is not fooled by the engine’s own date text', () => {
    console.info(`the web view's "en-CA" date: ${keys.plainText}`);
    expect(keys.zoned).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });
});
