// @vitest-environment happy-dom
// The small window's page from its start, hidden as the app starts it: its
// shop is built when it first shows and given back a while after it hides,
// while the main window's events still reach its shoppers, its counters and
// its news all along; the main window in the tray keeps its shop.
import { beforeEach, afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams, type ShellEvent } from '../../../web/data/seams';
import type { ActivityEvent } from '../../../web/data/types';
import { REST_AFTER_MS } from '../../../web/features/rest';
import { startController, type Controller } from '../../../web/main/controller';
import { event, visitor } from '../scene/support';
import { useWholePage } from './support/whole-page';

const whole = useWholePage();
let hidden = true;
let seen: ((hidden: boolean) => void)[] = [];
let relay: Map<string, (e: ShellEvent) => void>;
let built = 0;
let released = 0;
let restore: () => void = () => {};
let page: Controller | null = null;

beforeEach(() => {
  hidden = true;
  seen = [];
  relay = new Map();
  built = 0;
  released = 0;
  const bridge = {
    invoke: () => Promise.resolve(null),
    event: {
      listen: (name: string, cb: (e: ShellEvent) => void) => {
        relay.set(name, cb);
        return Promise.resolve(() => relay.delete(name));
      },
      emit: () => Promise.resolve(),
      emitTo: () => Promise.resolve(),
    },
  };
  restore = installSeams({
    isHidden: () => hidden,
    onVisibility: (cb) => {
      seen.push(cb);
      return () => (seen = seen.filter((s) => s !== cb));
    },
    bridge: () => bridge,
  });
});

afterEach(() => {
  page?.dispose();
  page = null;
  restore();
});

function show(now: boolean): void {
  hidden = !now;
  for (const cb of [...seen]) cb(hidden);
}

/** The main window's replay of one event, as the shell relays it. */
const tell = (e: ActivityEvent) => relay.get('pevex-event')?.({ event: 'pevex-event', payload: e, windowLabel: 'mini' });
const text = (id: string) => document.getElementById(id)?.textContent;
/** Time enough for shoppers to walk in and reach their stations (the hidden page advances every 500 ms). */
const walk = () => vi.advanceTimersByTimeAsync(60_000);

async function startMini(window: 'mini' | 'main' = 'mini'): Promise<Controller> {
  whole.query = window === 'mini' ? 'mini=1' : '';
  const parts = whole.parts();
  const buildShop = parts.buildShop!;
  page = await startController({
    account: new MemoryAccount(true),
    sceneParts: {
      ...parts,
      buildShop: (...args) => {
        built += 1;
        return buildShop(...args);
      },
      releaseModels: () => void (released += 1),
    },
    reload: () => {},
  });
  await vi.advanceTimersByTimeAsync(1000);
  return page;
}

describe('the small window builds its shop while shown', () => {
  it('builds on the first show, gives it back a while after hiding, and counts and tells all along', async () => {
    const c = await startMini();
    // never shown: no shop, yet the main window's shoppers come in and count
    expect([built, c.scene.shop, c.scene.resting]).toEqual([0, null, true]);
    const a = visitor();
    tell(event(a, 'enter', { t: Date.now() }));
    tell(event(a, 'order', { t: Date.now(), amount: 30 }));
    await walk();
    expect([c.scene.people.size, text('m-visitors'), text('m-orders')]).toEqual([1, '1', '1']);
    expect(document.querySelectorAll('#m-news .news').length).toBeGreaterThan(0);
    expect(built).toBe(0);

    // shown: the shop is built with the shopper in it
    show(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect([built, c.scene.shop !== null, c.scene.resting, c.scene.people.size]).toEqual([1, true, false, 1]);
    const drawn = whole.renderer.calls.length;
    expect(drawn).toBeGreaterThan(0);

    // hidden a moment: still standing for a click on the tray
    const before = released;
    const held = whole.renderer.info.memory.geometries;
    show(false);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS - 1000);
    expect([c.scene.shop !== null, released - before]).toEqual([true, 0]);
    // hidden a while: given back, the renderer's copies of the shop too
    await vi.advanceTimersByTimeAsync(1000);
    expect([c.scene.shop, c.scene.staff.length, c.scene.resting, released - before]).toEqual([null, 0, true, 1]);
    expect(whole.renderer.info.memory.geometries).toBeLessThan(held / 4);
    whole.renderer.calls.length = 0;
    c.scene.draw();
    expect(whole.renderer.calls).toEqual([]);

    // while given back, the main window's events still bring shoppers and count
    const b = visitor();
    tell(event(b, 'enter', { t: Date.now() }));
    tell(event(b, 'order', { t: Date.now(), amount: 12 }));
    await walk();
    // (the first one may have gone home by now)
    const inShop = c.scene.people.size;
    expect(c.scene.people.has(b.id)).toBe(true);
    expect([text('m-visitors'), text('m-orders')]).toEqual([String(inShop), '2']);
    expect(built).toBe(1);

    // shown again: built again, its shoppers on their new figures
    show(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect([built, c.scene.shop !== null, c.scene.people.size]).toEqual([2, true, inShop]);
    expect([...c.scene.people.values()].every((p) => c.scene.scene.getObjectById(p.root.id) === p.root)).toBe(true);
  });

  it('shown again before the rest is due, it keeps its shop', async () => {
    const c = await startMini();
    show(true);
    await vi.advanceTimersByTimeAsync(1000);
    const before = released;
    show(false);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS / 2);
    show(true);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS * 2);
    expect([built, released - before, c.scene.shop !== null]).toEqual([1, 0, true]);
  });

  it('the main window in the tray keeps its shop', async () => {
    hidden = false;
    const c = await startMini('main');
    const first = built;
    show(false);
    await vi.advanceTimersByTimeAsync(REST_AFTER_MS * 2);
    expect([built - first, c.scene.shop !== null, c.scene.resting]).toEqual([0, true, false]);
  });
});
