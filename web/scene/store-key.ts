// The key a store's records are kept under.

export interface SceneStore {
  name: string;
  handle?: string;
  domain?: string;
  logo?: string;
  color?: string;
}

/** The handle when there is one (even empty: recording off), else the domain or name made into a plain slug. */
export function storeKey(store: Pick<SceneStore, 'name' | 'handle' | 'domain'>): string {
  if (typeof store.handle === 'string') return store.handle;
  const text = store.domain || store.name || '';
  return text
    .toLowerCase()
    .replace(/^https?:\/\//, '')
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}
