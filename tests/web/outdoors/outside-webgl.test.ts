// The outdoor ground and walking shoppers in a real WebGL2 context, both
// looks (screenshots under build/screenshots).
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { LookId } from '../../../web/data/types';
import { openFixturePage } from '../support/fixture-page';
import type { Drawn } from './fixtures/outside';
import { shotsDir as shots } from '../support/built-page';

const here = dirname(fileURLToPath(import.meta.url));

let browser: Browser;
let page: Page;
let problems: string[] = [];

beforeAll(async () => {
  ({ browser, page, problems } = await openFixturePage(join(here, 'fixtures', 'outside.ts'), 'drawOutside'));
  mkdirSync(shots, { recursive: true });
}, 90000);

afterAll(async () => {
  await browser?.close();
});

describe('outside in WebGL2', () => {
  it.each(['soft-clay', 'village'] as LookId[])('%s: the ground and the shoppers walking in show', async (look) => {
    const drawn = await page.evaluate(
      ([l, s]) => (window as unknown as { drawOutside(l: LookId, s: number): Drawn }).drawOutside(l, s),
      [look, 3.2] as const,
    );
    await page.locator('#view').screenshot({ path: join(shots, `outside-${look}.png`) });
    expect(problems).toEqual([]);
    expect(drawn.errors).toEqual([]);
    expect(drawn.colours).toBeGreaterThan(300);
    for (const [x, y] of drawn.heads) {
      expect(x).toBeGreaterThan(0);
      expect(x).toBeLessThan(960);
      expect(y).toBeGreaterThan(0);
      expect(y).toBeLessThan(600);
    }
  }, 120000);
});
