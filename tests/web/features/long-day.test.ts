// @vitest-environment happy-dom
// A long day of the demo store in the main window, checked every second at
// the fastest speed: once the day has warmed up, nothing the page makes per
// event piles up. The renderer's geometries and textures, the scene's own
// objects (the shoppers' figures aside), the page's elements and the timers
// stay within what the first minutes held.
import type { Object3D } from 'three';
import { expect, it, vi } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams } from '../../../web/data/seams';
import { settingsStore } from '../../../web/data/settings';
import { startController, type Controller } from '../../../web/main/controller';
import { seededRandom } from '../../../web/toolkit/random';
import { useWholePage } from './support/whole-page';

const whole = useWholePage();

/** The scene's objects that are not part of a shopper's figure. */
function sceneObjects(c: Controller): number {
  const figures = new Set<Object3D>([...c.scene.people.values()].map((a) => a.root));
  let n = 0;
  const walk = (o: Object3D): void => {
    if (figures.has(o)) return;
    n += 1;
    for (const child of o.children) walk(child);
  };
  walk(c.scene.scene);
  return n;
}

/** The page's elements, the jobs drawer aside (it lists each of the day's findings). */
const elements = () => document.getElementsByTagName('*').length - document.querySelectorAll('#jobs *').length;

it('a long day at the fastest speed piles nothing up', async () => {
  // the same day every run: a June noon (daylight, no season) and the same visitors, so a
  // piece first made late in the day is the same piece each time, never the luck of the draw
  vi.setSystemTime(Date.UTC(2026, 5, 10, 12));
  const unseed = installSeams({ random: seededRandom(20260610) });
  const c = await startController({
    account: new MemoryAccount(true),
    sceneParts: whole.parts(),
    reload: () => {},
  });
  settingsStore.set({ rateOpen: 9 });
  const minutes: { geometries: number; textures: number; objects: number; elements: number; timers: number }[] = [];
  let arrivals = 0;
  const counting = c.page.onDidShowActivity.listen(() => void arrivals++);
  for (let minute = 0; minute < 25; minute++) {
    for (let second = 0; second < 60; second++) {
      await vi.advanceTimersByTimeAsync(1000);
      for (let i = 0; i < 10; i++) c.scene.step(0.1);
      c.scene.draw();
    }
    minutes.push({ ...whole.renderer.info.memory, objects: sceneObjects(c), elements: elements(), timers: vi.getTimerCount() });
  }
  counting.dispose();
  expect(arrivals).toBeGreaterThan(300);
  const most = (from: number, to: number, key: keyof (typeof minutes)[number]) =>
    Math.max(...minutes.slice(from, to).map((m) => m[key]));
  for (const key of ['geometries', 'textures', 'objects', 'elements', 'timers'] as const) {
    expect(most(15, 25, key), key).toBeLessThanOrEqual(most(3, 10, key) + (key === 'timers' || key === 'elements' ? 40 : 0));
  }
  c.dispose();
  unseed();
}, 600_000);
