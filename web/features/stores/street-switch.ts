// The street of all the user's stores and the switch between them: what the
// street shows of each store, looking at the other stores now and then, and
// stepping out and back in. Main window only.
import type { Disposable } from '../../base/lifecycle';
import { cachedBrandColour, deriveBrandColour } from '../../data/brand-colour';
import { seams } from '../../data/seams';
import { countIsStale, formatSeenAge, readStreetCounts, saveStreetCount } from '../../data/street-counts';
import type { StoreRecord } from '../../data/types';
import type { StreetStore } from '../../outdoors/street-slot';
import { select, showStreet } from '../../scene/scene-operations';
import type { StoreSeen } from '../../ui/stores-drawer';
import type { FeatureContext, SceneView } from '../contract';

/** How often the street is drawn again, and the other stores looked at, while it shows. */
export const STREET_REFRESH_MS = 30_000;

/** One store as the street shows it. */
export type StreetStoreRecord = StreetStore;

/** The store's own colour, else the one worked out from its logo. */
export function storeColour(store: Pick<StoreRecord, 'color' | 'logo'>): string | null {
  return store.color || cachedBrandColour(store.logo) || null;
}

export interface StreetSwitch extends Disposable {
  seen(handle: string): StoreSeen;
  set(on: boolean): void;
  fill(): void;
  peek(): Promise<void>;
  /** A pick on the street or in the drawer: "add", the open store, or another one. */
  pick(handle: string): void;
}

export interface StreetHost {
  /** The drawer closed (before anything a pick does). */
  closeDrawer(): void;
  refreshDrawer(): void;
  /** Opens the welcome screen to connect another store. */
  addStore(): void;
  reload(): void;
}

export function streetSwitch(context: FeatureContext<'stores'>, host: StreetHost): StreetSwitch {
  const { scene, account } = context;
  const active = context.store?.handle ?? null;
  let timer: Disposable | null = null;
  const peeking = new Set<string>();

  const shoppersNow = () => scene.people.size;

  function seen(handle: string): StoreSeen {
    if (handle === active) return { visitors: shoppersNow(), live: true, age: '' };
    const entry = readStreetCounts()[handle];
    return entry ? { visitors: entry.visitors, live: false, age: formatSeenAge(entry.at) } : { visitors: null, live: false, age: '' };
  }

  function fill(): void {
    const counts = readStreetCounts();
    const records = account.stores().map((s): StreetStoreRecord => {
      const mine = s.handle === active;
      const entry = counts[s.handle];
      return {
        id: s.handle,
        name: s.name,
        logo: s.logo,
        color: storeColour(s),
        visitors: mine ? shoppersNow() : entry ? entry.visitors : null,
        note: mine ? 'live' : entry ? formatSeenAge(entry.at) : 'not checked yet',
        active: mine,
      };
    });
    showStreet(scene, records);
    host.refreshDrawer();
  }

  async function peek(): Promise<void> {
    const now = seams().clock.now();
    const counts = readStreetCounts();
    const due = account.stores().filter((s) => s.handle !== active && !peeking.has(s.handle) && countIsStale(counts[s.handle], now));
    await Promise.all(due.map(async (s) => {
      peeking.add(s.handle);
      try {
        const n = await account.peek(s.handle);
        if (typeof n === 'number' && Number.isFinite(n)) {
          saveStreetCount(s.handle, n);
          if (scene.street) fill();
        }
      } catch {
        // a failed look keeps the old count
      } finally {
        peeking.delete(s.handle);
      }
    }));
  }

  function stopTimer(): void {
    timer?.dispose();
    timer = null;
  }

  function set(on: boolean): void {
    if (!active) return;
    stopTimer();
    document.body.classList.toggle('on-street', on);
    const bar = document.getElementById('street-bar');
    if (bar) bar.hidden = !on;
    if (!on) {
      showStreet(scene, null);
      host.refreshDrawer();
      context.requests.layOutWindow();
      return;
    }
    select(scene, null);
    const back = document.getElementById('street-back');
    const name = account.stores().find((s) => s.handle === active)?.name ?? context.store?.name ?? '';
    if (back) {
      back.textContent = `Back into ${name}`;
      back.setAttribute('data-tip', back.textContent);
    }
    fill();
    context.requests.layOutWindow();
    void peek();
    for (const s of account.stores()) {
      if (storeColour(s) !== null || cachedBrandColour(s.logo) === null) continue;
      void deriveBrandColour(s.logo).then((c) => {
        if (c && scene.street) fill();
      });
    }
    timer = context.schedule.every(STREET_REFRESH_MS, () => {
      fill();
      void peek();
    });
  }

  function pick(handle: string): void {
    host.closeDrawer();
    if (handle === 'add') {
      host.addStore();
      return;
    }
    if (handle === active) {
      if (scene.street) set(false);
      return;
    }
    account.switchTo(handle);
    host.reload();
  }

  return { seen, set, fill, peek, pick, dispose: stopTimer };
}
