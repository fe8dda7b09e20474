// @vitest-environment happy-dom
// A long day of the demo store in the main window, checked every second at
// the fastest speed: once the day has warmed up, nothing the page makes per
// event piles up. The renderer's geometries and textures, the scene's own
// objects (the shoppers' figures aside), the page's elements and the timers
// stay within what the first minutes held.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import { buildShop } from '../../../web/floor/build-shop';
import { startController, type Controller } from '../../../web/main/controller';
import { buildOutside } from '../../../web/outdoors/ground';
import type { Object3D } from 'three';
import { stillPageSeams, FakeRenderer, NO_MODELS } from '../scene/scene-fakes';
import { freshShop, restoreSeams } from '../floor/support';

const html = readFileSync(join(__dirname, '../../../web/index.html'), 'utf8');
const body = html.slice(html.indexOf('<body>') + 6, html.indexOf('</body>'));
let restore: () => void = () => {};
let renderer: FakeRenderer;

beforeEach(() => {
  freshShop();
  vi.useFakeTimers();
  document.body.innerHTML = body;
  renderer = new FakeRenderer(document);
  HTMLElement.prototype.animate = () => ({}) as Animation;
  restore = installSeams({
    ...stillPageSeams(), storage: new MemoryStorage(), onStorage: () => () => {}, query: () => new URLSearchParams(''),
    bridge: () => null, reducedMotion: () => false, onFocus: () => () => {}, onPointerDown: () => () => {},
  });
  dropSettingsStore();
});

afterEach(() => {
  vi.clearAllTimers();
  dropSettingsStore();
  restore();
  restoreSeams();
  vi.useRealTimers();
});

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
  const c = await startController({
    account: new MemoryAccount(true),
    sceneParts: {
      renderer: { make: () => renderer as never, toneMap: () => {}, environment: () => null },
      buildShop, buildOutside, loadModels: () => Promise.resolve(NO_MODELS), watchModelLoads: () => () => {},
    },
    reload: () => {},
  });
  settingsStore.set({ rateOpen: 9 });
  const minutes: { geometries: number; textures: number; objects: number; elements: number; timers: number }[] = [];
  let arrivals = 0;
  const counting = c.page.onActivity.listen(() => void arrivals++);
  for (let minute = 0; minute < 25; minute++) {
    for (let second = 0; second < 60; second++) {
      await vi.advanceTimersByTimeAsync(1000);
      for (let i = 0; i < 10; i++) c.scene.step(0.1);
      c.scene.draw();
    }
    minutes.push({ ...renderer.info.memory, objects: sceneObjects(c), elements: elements(), timers: vi.getTimerCount() });
  }
  counting.dispose();
  expect(arrivals).toBeGreaterThan(300);
  const most = (from: number, to: number, key: keyof (typeof minutes)[number]) =>
    Math.max(...minutes.slice(from, to).map((m) => m[key]));
  for (const key of ['geometries', 'textures', 'objects', 'elements', 'timers'] as const) {
    expect(most(15, 25, key), key).toBeLessThanOrEqual(most(3, 10, key) + (key === 'timers' || key === 'elements' ? 40 : 0));
  }
  c.dispose();
}, 600_000);
