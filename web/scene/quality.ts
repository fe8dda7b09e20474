// Render quality: five levels from full shadows down to a low pixel ratio, a
// watcher that moves one level at a time by how fast frames come, and the
// level remembered for seven days.
import { Mesh, type Object3D } from 'three';
import { seams } from '../data/seams';

export const QUALITY_KEY = 'pevex.quality.v2';
/** A saved level older than this is ignored. */
export const QUALITY_KEEP_MS = 604800000;
/** Frame time judged after a move before the next one may come. */
const SETTLE_MS = 8000;
/** Frame time not judged after every shop build. */
export const BUILD_SETTLE_MS = 15000;

export interface QualityRow {
  shopperShadows: boolean;
  shadowMaps: boolean;
  maxPixelRatio: number;
}

export const QUALITY_LEVELS: readonly Readonly<QualityRow>[] = Object.freeze([
  { shopperShadows: true, shadowMaps: true, maxPixelRatio: 2 },
  { shopperShadows: false, shadowMaps: true, maxPixelRatio: 2 },
  { shopperShadows: false, shadowMaps: false, maxPixelRatio: 2 },
  { shopperShadows: false, shadowMaps: false, maxPixelRatio: 1.5 },
  { shopperShadows: false, shadowMaps: false, maxPixelRatio: 1.25 },
]);

/** The pixel ratio to draw at: the level's cap, never above the device's own. */
export function pixelRatioFor(level: number, device: number): number {
  return Math.min(device, QUALITY_LEVELS[level].maxPixelRatio);
}

export interface QualityHost {
  /** Puts a level into effect: shopper shadows, shadow maps, pixel ratio and a resize. */
  apply(level: number, row: Readonly<QualityRow>): void;
  /** False while something makes frame gaps meaningless (street mode). */
  judging(): boolean;
}

export class RenderQuality {
  quality = 0;
  holdQuality = false;
  slow = 0;
  steady = 0;
  settled = 0;
  private readonly host: QualityHost;

  constructor(host: QualityHost) {
    this.host = host;
  }

  setQuality(level: number, save = true): void {
    const q = Math.min(4, Math.max(0, Math.round(Number.isFinite(level) ? level : 0)));
    this.quality = q;
    this.host.apply(q, QUALITY_LEVELS[q]);
    if (!save) return;
    try {
      seams().storage.setItem(QUALITY_KEY, JSON.stringify({ q, at: seams().clock.now() }));
    } catch {
      // a full or refused storage only costs the memory of the level
    }
  }

  /** The saved level worth restoring, or null: younger than seven days and above 0. */
  static saved(): number | null {
    try {
      const raw = seams().storage.getItem(QUALITY_KEY);
      if (raw === null) return null;
      const rec = JSON.parse(raw) as { q?: unknown; at?: unknown };
      const { q, at } = rec ?? {};
      if (typeof q !== 'number' || typeof at !== 'number' || !(q > 0)) return null;
      if (!(seams().clock.now() - at < QUALITY_KEEP_MS)) return null;
      return q;
    } catch {
      return null;
    }
  }

  /** Applies a saved level on a zero-delay timer, without saving it again so its age keeps counting. */
  restoreSaved(): void {
    const q = RenderQuality.saved();
    if (q !== null) seams().schedule.after(0, () => this.setQuality(q, false));
  }

  /** Frames after a build are not judged for a while. */
  holdOff(ms = BUILD_SETTLE_MS): void {
    this.settled = Math.max(this.settled, ms);
  }

  /** Judges the gap in ms between two drawn frames. */
  watchSpeed(gap: number): void {
    if (this.holdQuality || seams().isHidden() || !this.host.judging() || !seams().hasFocus()) return;
    if (this.settled > 0) {
      this.settled -= gap;
      return;
    }
    if (gap > 45 && gap < 250) {
      this.slow += gap;
      this.steady = 0;
    } else {
      this.slow = Math.max(0, this.slow - gap / 2);
      this.steady += gap;
    }
    if (this.slow > 6000 && this.quality < 4) {
      this.slow = 0;
      this.settled = SETTLE_MS;
      this.setQuality(this.quality + 1);
    } else if (this.steady > 60000 && this.quality > 0) {
      this.steady = 0;
      this.settled = SETTLE_MS;
      this.setQuality(this.quality - 1);
    }
  }
}

/** Stops a figure casting shadows (quality level 1 and beyond). */
export function plainShadow(root: Object3D): void {
  root.traverse((o) => {
    if (o instanceof Mesh) o.castShadow = false;
  });
}
