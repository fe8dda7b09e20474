// The shop sheet's pictures once made: in memory for the page's life, and in
// the page's storage across starts (within a size cap, the oldest going
// first), each under its look, store type, piece and the app's art version.
import { seams } from '../data/seams';
import { APP_VERSION } from '../data/vocabulary';

export const THUMBS_KEY = 'pevex.thumbs.v1';
/** The stored pictures' total length in characters (the page's other records keep their room); the oldest go past it. */
export const THUMBS_CAP = 1_000_000;

interface StoredThumbs {
  art: string;
  /** Oldest first. */
  pictures: [key: string, url: string][];
}

export function thumbKey(look: string, storeType: string, id: string): string {
  return `${look}|${storeType}|${id}`;
}

export class ThumbnailStore {
  private readonly kept = new Map<string, string>();
  private readonly art: string;

  constructor(art: string = APP_VERSION) {
    this.art = art;
    for (const [key, url] of this.load()) this.kept.set(key, url);
  }

  get(key: string): string | undefined {
    return this.kept.get(key);
  }

  /** Keeps the pictures and writes the stored set once for them all. */
  keep(pictures: readonly (readonly [key: string, url: string])[]): void {
    for (const [key, url] of pictures) {
      this.kept.delete(key);
      this.kept.set(key, url);
    }
    this.save();
  }

  private load(): [string, string][] {
    try {
      const raw = seams().storage.getItem(THUMBS_KEY);
      if (!raw) return [];
      const stored = JSON.parse(raw) as StoredThumbs;
      if (stored?.art !== this.art || !Array.isArray(stored.pictures)) return [];
      return stored.pictures.filter((p) => Array.isArray(p) && typeof p[0] === 'string' && typeof p[1] === 'string'
        && p[1].startsWith('data:image/png'));
    } catch {
      return [];
    }
  }

  private save(): void {
    let pictures = [...this.kept];
    let size = pictures.reduce((n, [k, u]) => n + k.length + u.length, 0);
    while (pictures.length > 0 && size > THUMBS_CAP) {
      const [k, u] = pictures.shift()!;
      size -= k.length + u.length;
    }
    // a full storage keeps fewer; the memory keeps them all the same
    while (pictures.length > 0) {
      try {
        seams().storage.setItem(THUMBS_KEY, JSON.stringify({ art: this.art, pictures } satisfies StoredThumbs));
        return;
      } catch {
        pictures = pictures.slice(Math.ceil(pictures.length / 2));
      }
    }
  }
}
