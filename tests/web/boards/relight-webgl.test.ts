// Season pieces relit after their build show it in the next drawn frame, in a
// real WebGL2 context (a picture under build/screenshots).
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openFixturePage } from '../support/fixture-page';
import { shotsDir as shots } from '../support/built-page';
import type { Relit } from './fixtures/relight';

const here = dirname(fileURLToPath(import.meta.url));

let browser: Browser;
let page: Page;
let problems: string[] = [];

beforeAll(async () => {
  ({ browser, page, problems } = await openFixturePage(join(here, 'fixtures', 'relight.ts'), 'relight'));
  mkdirSync(shots, { recursive: true });
}, 90000);

afterAll(async () => {
  await browser?.close();
});

describe('relit after the build', () => {
  it.each(['strand', 'garland'] as const)('the %s glows in the next frame', async (which) => {
    const relit = await page.evaluate((w) => (window as unknown as { relight(w: string): Relit }).relight(w), which);
    await page.locator('#view').screenshot({ path: join(shots, `relit-${which}.png`) });
    expect(problems).toEqual([]);
    expect(relit.errors).toEqual([]);
    expect(relit.lit).toBeGreaterThan(relit.dark * 1.05);
  }, 120000);
});
