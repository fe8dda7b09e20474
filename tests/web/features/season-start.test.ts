// @vitest-environment happy-dom
// A fresh profile's first start in the holiday season: the day's piece is set
// out while the first build still waits for its models, so that one build
// shows it, already moved clear of the shoppers' spots, and the loading card
// goes with its first frame and stays gone.
import { expect, it, vi } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { buildShop } from '../../../web/floor/build-shop';
import { addedThings, thingOffset } from '../../../web/floor/layout';
import { startController } from '../../../web/main/controller';
import type { SceneParts } from '../../../web/scene/shop-scene';
import { NO_MODELS } from '../scene/scene-fakes';
import { useWholePage } from './support/whole-page';

const whole = useWholePage();
/** How long the stand-in models take to come, like model files over the wire. */
const MODELS_MS = 1500;

it('a fresh profile in December builds the shop once, with the tree in place, and the card never comes back', async () => {
  vi.setSystemTime(Date.UTC(2026, 11, 10, 12));
  const shops: ReturnType<typeof buildShop>[] = [];
  const parts: Partial<SceneParts> = {
    ...whole.parts(),
    loadModels: () => new Promise((done) => setTimeout(() => done(NO_MODELS), MODELS_MS)),
    buildShop: (...args) => {
      const shop = buildShop(...args);
      shops.push(shop);
      return shop;
    },
  };
  const veil = () => document.querySelector<HTMLElement>('.loading-veil')!;
  // every change of the card's showing, with the builds made by then
  const seen: string[] = [];
  let was: boolean | null = null;
  const look = () => {
    const up = !veil().hidden;
    if (up !== was) seen.push(`${up ? 'shown' : 'gone'} after ${shops.length} builds`);
    was = up;
  };

  const c = await startController({ account: new MemoryAccount(true), sceneParts: parts, reload: () => {} });
  look();
  for (let ms = 0; ms < 15_000; ms += 50) {
    await vi.advanceTimersByTimeAsync(50);
    look();
  }

  expect(seen).toEqual(['shown after 0 builds', 'gone after 1 builds']);
  expect(shops).toHaveLength(1);
  const tree = addedThings(c.scene.plan).find((a) => a.id === 'xmas-tree');
  expect(tree).toBeDefined();
  const id = `acc-${tree!.n}`;
  const built = shops[0].loose.find((t) => t.id === id)!;
  expect(built.holder.visible).toBe(true);
  // its home stands on a shopper's spot: it was moved, and the built shop shows it where the plan has it
  const moved = thingOffset(c.scene.plan, id);
  expect(Math.hypot(moved.dx, moved.dz)).toBeGreaterThan(0.1);
  expect([built.holder.position.x, built.holder.position.z]).toEqual([
    expect.closeTo(moved.dx, 3), expect.closeTo(moved.dz, 3),
  ]);
  c.dispose();
}, 120_000);
