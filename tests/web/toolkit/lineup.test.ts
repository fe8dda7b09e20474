// Draws every pose on both kinds of figure in headless Chromium and checks
// that each figure shows, whole, inside the picture. The picture goes to
// build/screenshots/ to be looked at.
import { build } from 'esbuild';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launch } from '../support/chromium';
import type { LineupReport } from './fixtures/lineup';
import { shotsDir as shots } from '../support/built-page';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const WIDTH = 1800;
const HEIGHT = 640;

let browser: Browser;
let script: string;

beforeAll(async () => {
  const out = await build({
    stdin: {
      contents: "import { drawLineup } from './lineup'; (window as any).drawLineup = drawLineup;",
      resolveDir: join(root, 'tests', 'web', 'toolkit', 'fixtures'),
      loader: 'ts',
    },
    bundle: true,
    write: false,
    format: 'iife',
    logLevel: 'silent',
  });
  script = out.outputFiles[0].text;
  browser = await launch();
  mkdirSync(shots, { recursive: true });
}, 60000);

afterAll(async () => {
  await browser?.close();
});

describe('figure line-up', () => {
  it.each(['soft-clay', 'village'] as const)('shows every pose of both kinds in the %s look', async (look) => {
    const page = await browser.newPage({ viewport: { width: WIDTH, height: HEIGHT } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => {
      // SwiftShader's performance notes are no fault of the page; shader errors are.
      if (m.type() === 'error' && !m.text().includes('GL Driver Message (OpenGL, Performance')) errors.push(m.text());
    });
    await page.setContent('<!doctype html><html><body style="margin:0;position:relative;background:#ecdccb"></body></html>');
    await page.addScriptTag({ content: script });
    const report = await page.evaluate(
      ([l, w, h]) => (window as unknown as { drawLineup: (...a: unknown[]) => LineupReport }).drawLineup(l, w, h),
      [look, WIDTH, HEIGHT] as const,
    );
    await page.screenshot({ path: join(shots, `figures-lineup-${look}.png`) });
    await page.close();
    expect(errors).toEqual([]);
    expect(report.figures).toHaveLength(40);
    for (const f of report.figures) {
      const [x0, y0, x1, y1] = f.box;
      const what = `${f.kind} ${f.pose}`;
      expect(x0, what).toBeGreaterThanOrEqual(0);
      expect(y0, what).toBeGreaterThanOrEqual(0);
      expect(x1, what).toBeLessThanOrEqual(WIDTH);
      expect(y1, what).toBeLessThanOrEqual(HEIGHT);
      // A drawn figure covers a good share of its own box on the screen.
      expect(f.inked / ((x1 - x0) * (y1 - y0)), what).toBeGreaterThan(0.15);
    }
  }, 60000);
});
