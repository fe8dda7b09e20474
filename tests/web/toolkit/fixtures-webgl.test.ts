// The counter fixtures, the screens, the built pieces and the street furniture in a real WebGL2
// context, in both looks by day and by night (screenshots under build/screenshots).
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { LookId } from '../../../web/data/types';
import type { FixturesDrawn } from './fixtures/fixtures-scene';
import { openFixturePage, type FixturePage } from '../support/fixture-page';
import { shotsDir as shots } from '../support/built-page';

const here = dirname(fileURLToPath(import.meta.url));

let fixture: FixturePage;

beforeAll(async () => {
  // software WebGL: prefiltering the environment takes a while
  fixture = await openFixturePage(join(here, 'fixtures', 'fixtures-scene.ts'), 'drawFixtures', 150000);
  mkdirSync(shots, { recursive: true });
}, 180000);

afterAll(async () => {
  await fixture?.browser.close();
});

describe('counter fixtures and street furniture in WebGL2', () => {
  it.each<[LookId, number]>([
    ['soft-clay', 0],
    ['village', 0],
    ['village', 1],
  ])('draw in the %s look at night %d without shader or page errors', async (look, night) => {
    const { page, problems } = fixture;
    const drawn = await page.evaluate(
      ([l, n]) => (window as unknown as { drawFixtures(l: string, n: number): FixturesDrawn }).drawFixtures(l, n),
      [look, night] as const,
    );
    await page.locator('#view').screenshot({ path: join(shots, `fixtures-${look}-${night ? 'night' : 'day'}.png`) });
    expect(drawn.errors).toEqual([]);
    expect(problems).toEqual([]);
    expect(drawn.covered).toBeGreaterThan(0.5);
  }, 120000);
});
