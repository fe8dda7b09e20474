// Pictures for events that came without one: one look-up per product handle,
// later events of that handle wait on the same answer and are completed in
// place when it comes (they travel on at once, without a picture). Scored
// products feed the shop's display list, settled over a burst of scoring.
import { DisposableStore, Holder, type Disposable } from '../../base/lifecycle';
import type { Scheduler } from '../../base/scheduler';
import type { PictureFinder } from '../../data/picture-finder';
import { safePictureUrl, type MostWantedScorer } from '../../data/pictures';
import type { ActivityEvent } from '../../data/types';
import type { ShownProduct } from '../../scene/phases';

export const PRODUCTS_SETTLE_MS = 2500;
export const PRODUCTS_SHOWN = 9;

export interface LookUpPorts {
  finder: PictureFinder;
  scorer: MostWantedScorer;
  schedule: Scheduler;
  /** The daily summary's most wanted products, best first. */
  mostWanted(): readonly { title: string; image: string | null }[];
  showProducts(list: readonly ShownProduct[]): void;
  /** A look-up answered (null: the product has no picture). */
  answered(handle: string, url: string | null): void;
}

export interface PictureLookUps extends Disposable {
  lookUp(e: ActivityEvent): void;
  /** Shows the products again once scoring has settled. */
  refreshProducts(): void;
  /** The products the shop shows now. */
  productsOnShow(): ShownProduct[];
}

export function pictureLookUps(ports: LookUpPorts): PictureLookUps {
  const own = new DisposableStore();
  const pending = new Map<string, ActivityEvent[]>();
  const settle = own.add(new Holder<Disposable>());

  function productsOnShow(): ShownProduct[] {
    const list: ShownProduct[] = [];
    for (const p of ports.mostWanted()) {
      const image = safePictureUrl(p.image);
      if (image) list.push({ title: p.title, image });
    }
    const titles = new Set(list.map((p) => p.title));
    for (const p of ports.scorer.top(PRODUCTS_SHOWN)) if (!titles.has(p.title)) list.push(p);
    return list.slice(0, PRODUCTS_SHOWN);
  }

  function refreshProducts(): void {
    if (own.isDisposed) return;
    settle.value = ports.schedule.after(PRODUCTS_SETTLE_MS, () => {
      settle.value = null;
      ports.showProducts(productsOnShow());
    });
  }

  function score(e: ActivityEvent): void {
    if (ports.scorer.note(e)) refreshProducts();
  }

  function answer(handle: string, url: string | null): void {
    const waiting = pending.get(handle) ?? [];
    pending.delete(handle);
    if (own.isDisposed) return;
    for (const e of waiting) {
      if (url) {
        e.image = url;
        score(e);
      } else {
        // as for a product cached as having none: rows drawn from now on show the icon, none waits
        delete e.image;
        delete e.handle;
      }
    }
    ports.answered(handle, url);
  }

  function lookUp(e: ActivityEvent): void {
    if (safePictureUrl(e.image) !== undefined) {
      score(e);
      return;
    }
    delete e.image;
    const handle = e.handle;
    if (!handle) return;
    const cached = ports.finder.peek(handle);
    if (typeof cached === 'string') {
      e.image = cached;
      score(e);
      return;
    }
    if (cached === null) {
      // known to have none: no thumbnail waits for it
      delete e.handle;
      return;
    }
    const waiting = pending.get(handle);
    if (waiting) {
      waiting.push(e);
      return;
    }
    pending.set(handle, [e]);
    ports.finder.find(handle).then(
      (url) => answer(handle, safePictureUrl(url) ?? null),
      () => answer(handle, null),
    );
  }

  return { lookUp, refreshProducts, productsOnShow, dispose: () => own.dispose() };
}
