// @vitest-environment happy-dom
// What the page's pieces make, they give back: every feature installed in
// both windows and then disposed leaves nothing registered, no timer running
// and the renderer's geometry and texture counts where they began; rebuilds
// of the real shop keep those counts flat.
import { describe, expect, it, vi } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import type { LookId, StoreType } from '../../../web/data/types';
import { listeners } from '../../../web/features/page-events';
import { startController, type Controller } from '../../../web/main/controller';
import { installSceneFeatures } from '../../../web/main/feature-context';
import { FEATURES } from '../../../web/main/features';
import { registrations } from '../../../web/scene/phases';
import { ShopScene } from '../../../web/scene/shop-scene';
import { event, visitor } from '../scene/support';
import { useWholePage } from './support/whole-page';

const whole = useWholePage();
const parts = () => whole.parts();
const memory = () => ({ ...whole.renderer.info.memory, materials: whole.renderer.materials });

async function start(window: 'main' | 'mini'): Promise<Controller> {
  whole.query = window === 'mini' ? 'mini=1' : '';
  const c = await startController({ account: new MemoryAccount(true), sceneParts: parts(), reload: () => {} });
  await vi.advanceTimersByTimeAsync(1000);
  return c;
}

/** A few shoppers walking about and drawn, so every piece has made something. */
async function busy(c: Controller): Promise<void> {
  for (let i = 0; i < 4; i++) {
    const v = visitor();
    c.ingestEvent(event(v, 'enter', { t: Date.now() }));
    c.ingestEvent(event(v, i % 2 ? 'order' : 'add_to_cart', { t: Date.now(), amount: 12 }));
  }
  for (let i = 0; i < 60; i++) c.scene.step(0.1);
  c.scene.draw();
  await vi.advanceTimersByTimeAsync(2000);
}

describe('features give back what they make', () => {
  it('installed in both windows and disposed: nothing registered, no timer running, renderer counts back at their start', async () => {
    // a first page fills the shared caches (pictures, materials) that outlive any one shop
    const warm = await start('main');
    await busy(warm);
    warm.dispose();
    await vi.advanceTimersByTimeAsync(60_000);
    const before = memory();

    // each window's page is drawn while it is the latest built (in the app they share no module state)
    const pages: Controller[] = [];
    for (const window of ['main', 'mini'] as const) {
      pages.push(await start(window));
      await busy(pages[pages.length - 1]);
    }
    expect(pages.every((c) => registrations(c.scene.phases) > 0 && listeners(c.page) > 0)).toBe(true);
    expect(pages.every((c) => c.scene.staff.length === 3 && c.scene.people.size > 0)).toBe(true);
    expect(memory().geometries).toBeGreaterThan(before.geometries);
    for (const c of pages) c.dispose();
    for (const c of pages) c.dispose();

    expect(pages.map((c) => [registrations(c.scene.phases), listeners(c.page)])).toEqual([[0, 0], [0, 0]]);
    expect(pages.map((c) => c.scene.bubbles.childElementCount)).toEqual([0, 0]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(vi.getTimerCount()).toBe(0);
    expect(memory()).toEqual(before);
    expect(whole.renderer.disposed).toBe(true);
  }, 120_000);

  it('each feature names its windows, and only those install', () => {
    expect(FEATURES.map((f) => [f.name, f.windows.join('+')])).toEqual([
      ['staff', 'main+mini'], ['intake', 'main+mini'], ['bubbles', 'main+mini'],
      ['crowd', 'main+mini'], ['selection', 'main+mini'],
      ['daylight', 'main+mini'], ['dressing', 'main+mini'], ['van', 'main+mini'], ['town', 'main+mini'], ['shop-front', 'main+mini'], ['arrange', 'main+mini'], ['street', 'main+mini'],
      ['world', 'main+mini'],
      ['tips', 'main+mini'], ['speed-card', 'main+mini'], ['feed', 'main'], ['welcome', 'main'], ['settings', 'main'],
      ['pictures', 'main'], ['carts', 'main'], ['notify', 'main'], ['relay', 'main'], ['mini', 'mini'],
      ['assistant', 'main'], ['profile', 'main'], ['jobs', 'main'], ['summary', 'main'], ['stores', 'main'], ['selection-tips', 'main'],
      ['rewards', 'main+mini'], ['shop', 'main'], ['rest', 'mini'],
    ]);
  });
});

describe('rebuilds', () => {
  it('twenty rebuilds of look, type and brand colour, with the staff, keep geometries, textures and materials flat', async () => {
    const stage = document.createElement('div');
    document.body.append(stage);
    const scene = new ShopScene(stage, { onActivity: () => {}, onSelect: () => {} }, parts());
    const features = installSceneFeatures(scene);
    await vi.advanceTimersByTimeAsync(1000);
    const store = { name: 'Fern & Moss', handle: 'fern-moss' };
    const turns: (() => Promise<void>)[] = [
      () => scene.build('village' as LookId),
      () => scene.setStoreType('toys' as StoreType),
      () => scene.setStore({ ...store, color: '#2f7d5b' }),
      () => scene.build('soft-clay' as LookId),
      () => scene.setStoreType('fashion' as StoreType),
      () => scene.setStore({ ...store, color: '#b5472e' }),
    ];
    const counts: { geometries: number; textures: number; materials: number }[] = [];
    for (let i = 0; i < turns.length + 20; i++) {
      const built = turns[i % turns.length]();
      await vi.advanceTimersByTimeAsync(1000);
      await built;
      expect(scene.staff).toHaveLength(3);
      scene.draw();
      counts.push(memory());
    }
    // after one round every cache is filled: each later round draws the same counts
    const later = counts.slice(turns.length);
    later.forEach((c, i) => expect(c).toEqual(counts[i % turns.length + turns.length]));
    expect(later.slice(turns.length)).toEqual(later.slice(0, later.length - turns.length));
    features.dispose();
    scene.dispose();
  }, 180_000);
});
