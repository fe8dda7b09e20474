// The room's light in a real WebGL2 context: its terms are what three's light
// probe generator makes of three's room environment, and a rough ball under
// it is as bright, side by side, as in the prefiltered room it replaces.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ROOM_LIGHT_TERMS } from '../../../web/toolkit/room-light';
import type { RoomLightDrawn } from './fixtures/room-light';
import { openFixturePage, type FixturePage } from '../support/fixture-page';

const here = dirname(fileURLToPath(import.meta.url));

let fixture: FixturePage;
let drawn: RoomLightDrawn;

beforeAll(async () => {
  fixture = await openFixturePage(join(here, 'fixtures', 'room-light.ts'), 'drawRoom', 150000);
  drawn = await fixture.page.evaluate(() => (window as unknown as { drawRoom(): Promise<RoomLightDrawn> }).drawRoom());
}, 180000);

afterAll(async () => {
  await fixture?.browser.close();
});

describe('the room light', () => {
  it('holds the terms three makes of its room environment, grey in every channel', () => {
    expect(fixture.problems).toEqual([]);
    const scale = ROOM_LIGHT_TERMS[0];
    ROOM_LIGHT_TERMS.forEach((term, i) => {
      for (let c = 0; c < 3; c++) expect(Math.abs(drawn.generated[3 * i + c] - term) / scale).toBeLessThan(0.02);
    });
  });

  it.each([['front', 0], ['top', 1], ['bottom', 2]] as const)('lights a rough white ball seen from the %s as the room environment did', (_side, i) => {
    const v = drawn.views[i];
    expect(v.environment).toBeGreaterThan(0.2);
    expect(v.probe / v.environment).toBeGreaterThan(0.92);
    expect(v.probe / v.environment).toBeLessThan(1.08);
    expect(v.apart).toBeLessThan(0.1);
  });
});
