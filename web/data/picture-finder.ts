// Finding a product's picture on the store's own public product data when an
// event came without one. Found addresses are kept per store domain; misses
// only for the life of the page, so a product that gains a picture shows it
// after the next start.
import type { Disposable } from '../base/lifecycle';
import { DEMO_STORE_DOMAIN } from './handles';
import { isObject } from './json';
import { safePictureUrl } from './pictures';
import { seams } from './seams';

export const PICTURES_KEY_PREFIX = 'pevex.pics.v1.';
export const PICTURE_CACHE_MAX = 400;
export const PICTURE_LOOKUPS_AT_ONCE = 3;
export const PICTURE_LOOKUP_TIMEOUT_MS = 8000;

const DOMAIN_RE = /^[a-z0-9.-]*\.[a-z]{2,}$/;

/**
 * What `peek` knows: the address, `null` when the lookup found nothing during
 * this page's life, or `undefined` when the handle was not asked yet.
 */
export type PicturePeek = string | null | undefined;

export interface PictureFinder {
  peek(handle: string): PicturePeek;
  find(handle: string): Promise<string | undefined>;
}

/** The domain lower-cased when pictures may be asked of it, else undefined. */
function acceptedDomain(domain: unknown): string | undefined {
  if (typeof domain !== 'string') return undefined;
  const d = domain.toLowerCase();
  if (!DOMAIN_RE.test(d) || d === DEMO_STORE_DOMAIN) return undefined;
  return d;
}

/** A queue of at most `limit` running tasks; waiting ones start in the order they asked. */
function slots(limit: number) {
  let running = 0;
  const waiting: (() => void)[] = [];
  const release = () => {
    const next = waiting.shift();
    if (next) next();
    else running--;
  };
  return async <T>(task: () => Promise<T>): Promise<T> => {
    if (running < limit) running++;
    else await new Promise<void>((resolve) => waiting.push(resolve));
    try {
      return await task();
    } finally {
      release();
    }
  };
}

function pictureOfAnswer(body: unknown): string | undefined {
  if (!isObject(body) || !isObject(body.product)) return undefined;
  const product = body.product;
  if (isObject(product.image) && product.image.src !== undefined) return safePictureUrl(product.image.src);
  if (Array.isArray(product.images) && isObject(product.images[0])) return safePictureUrl(product.images[0].src);
  return undefined;
}

async function lookUp(domain: string, handle: string): Promise<string | undefined> {
  const controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
  let timer: Disposable | undefined;
  const timeout = new Promise<undefined>((resolve) => {
    timer = seams().schedule.after(PICTURE_LOOKUP_TIMEOUT_MS, () => {
      controller?.abort();
      resolve(undefined);
    });
  });
  const request = (async () => {
    const res = await seams().fetch(`https://${domain}/products/${encodeURIComponent(handle)}.json`, {
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
      signal: controller?.signal,
    });
    if (!res.ok) return undefined;
    return pictureOfAnswer(await res.json());
  })().catch(() => undefined);
  try {
    return await Promise.race([request, timeout]);
  } finally {
    timer?.dispose();
  }
}

function loadCache(key: string, into: Map<string, string | null>): void {
  try {
    const text = seams().storage.getItem(key);
    if (text === null) return;
    const record: unknown = JSON.parse(text);
    if (!isObject(record)) return;
    for (const [handle, url] of Object.entries(record)) {
      const safe = safePictureUrl(url);
      if (safe !== undefined) into.set(handle, safe);
    }
  } catch {
    // an unreadable cache is an empty one
  }
}

function saveCache(key: string, memory: Map<string, string | null>): void {
  const found = [...memory.entries()].filter((e): e is [string, string] => typeof e[1] === 'string');
  try {
    seams().storage.setItem(key, JSON.stringify(Object.fromEntries(found.slice(-PICTURE_CACHE_MAX))));
  } catch {
    // storage full or refused: the pictures stay known for this page
  }
}

/** A picture finder for the store at `domain`. */
export function makePictureFinder(domain: string): PictureFinder {
  const accepted = acceptedDomain(domain);
  const memory = new Map<string, string | null>();
  const pending = new Map<string, Promise<string | undefined>>();
  const inSlot = slots(PICTURE_LOOKUPS_AT_ONCE);
  const key = accepted === undefined ? '' : PICTURES_KEY_PREFIX + accepted;
  if (accepted !== undefined) loadCache(key, memory);

  return {
    peek(handle) {
      return memory.get(handle);
    },
    find(handle) {
      if (accepted === undefined || typeof handle !== 'string' || handle === '') return Promise.resolve(undefined);
      if (memory.has(handle)) return Promise.resolve(memory.get(handle) ?? undefined);
      const running = pending.get(handle);
      if (running) return running;
      const answer = inSlot(() => lookUp(accepted, handle)).then((url) => {
        pending.delete(handle);
        memory.set(handle, url ?? null);
        if (url !== undefined) saveCache(key, memory);
        return url;
      });
      pending.set(handle, answer);
      return answer;
    },
  };
}
