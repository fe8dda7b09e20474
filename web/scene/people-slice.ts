// The shoppers' part of one simulation slice: each updated in the order they
// came, late leavers taken away, and the gone dropped from the list.
import type { ShopperAgent, Started } from './shopper-agent';

/** Updates every shopper; `drop` lets the scene forget a gone one (selection, bubble) before it is disposed. */
export function stepShoppers(
  people: ShopperAgent[],
  dt: number,
  now: number,
  started: Started,
  drop: (agent: ShopperAgent) => void,
): void {
  for (const a of [...people]) {
    a.update(dt, now, started);
    if (a.leaving && now > a.outBy) a.gone = true;
    if (!a.gone) continue;
    drop(a);
    a.dispose();
    const i = people.indexOf(a);
    if (i >= 0) people.splice(i, 1);
  }
}
