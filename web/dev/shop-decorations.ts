// The dev shop's decorations: places the catalogue rows asked for (acc=) and
// fills the day's statistics from a seeded demo feed, with a daily summary
// and two earned fixes, so every face has figures to show.
import { ACCESSORIES } from '../boards/accessories';

import type { WorldRecord } from '../boards/world-state';

import { DemoFeed, DEMO_PRODUCTS } from '../data/demo-feed';

import { liveStats } from '../data/live-stats';

import { installSeams, MemoryStorage, seams } from '../data/seams';

import { saveSummary } from '../data/summary';

import { seededRandom } from '../toolkit/random';
import type { FloorPlan } from '../floor/floor-plan';


const DEV_STORE = 'dev-shop';

/** The ids of `acc=`: a comma list, or "all" for every row of the catalogue. */
export function decorationIds(param: string | null): string[] {
  if (!param) return [];
  if (param === 'all') return ACCESSORIES.map((row) => row.id);
  return param.split(',').map((id) => id.trim()).filter((id) => ACCESSORIES.some((row) => row.id === id));
}

/** Adds each decoration once to the shop's arrangement (no stored layout). */
export function placeDecorations(plan: FloorPlan, ids: readonly string[]): void {
  plan.arrangement.added = ids.map((id, i) => ({ n: i + 1, id }));
}

/** Plays `minutes` of the demo feed (seeded) into the live statistics, ending now. */
export function seedStatistics(minutes: number, seed: number, colour: string, record: WorldRecord): void {
  installSeams({ random: seededRandom(seed), storage: new MemoryStorage() });
  liveStats.setStore(DEV_STORE);
  const feed = new DemoFeed();
  feed.busy = 12;
  const now = seams().clock.now();
  for (let t = now - minutes * 60_000; t <= now; t += 30_000) {
    for (const e of feed.poll(t)) liveStats.note(e);
  }
  const products = DEMO_PRODUCTS.slice(0, 10);
  saveSummary(DEV_STORE, {
    date: new Date(now).toISOString().slice(0, 10),
    new_products: products.slice(0, 3).map((p) => ({ handle: p.handle, title: p.title, image: p.image })),
    stock: products.map((p, i) => ({ handle: p.handle, title: p.title, level: ['full', 'thin', 'full', 'empty'][i % 4] })),
    reviews: { average: 4.3, count: 128, newest_five_star: { text: 'Lovely wool, fits just right.', product_title: products[0]?.title ?? '' } },
  });
  record.set({
    store: { name: 'Fern & Moss', handle: DEV_STORE, color: colour },
    fixes: [
      { title: '14 shoppers could not find the size guide', t: now - 9 * 86_400_000 },
      { title: 'Broken link to the winter collection', t: now - 20 * 86_400_000 },
    ],
  });
}
