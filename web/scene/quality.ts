// Render quality: five levels from full shadows down to a low pixel ratio, a
// watcher that moves one level at a time by how fast frames come, and the
// level remembered for seven days.
//
// Two readings of the level table that make the levels count on a slow
// machine: the lowest two levels take a share of the device's own pixel ratio
// (0.75 and 0.625 of it, so 1.5 and 1.25 on a 2x display, and still a step on
// a 1x one), and a long gap is a stall (timers held back, a sleeping machine)
// only when the frame before it worked briefly; after long work it is slow.
import { Mesh, type Object3D } from 'three';
import { seams } from '../data/seams';

export const QUALITY_KEY = 'pevex.quality.v2';
/** A saved level older than this is ignored. */
export const QUALITY_KEEP_MS = 604800000;
/** Frame time judged after a move before the next one may come. */
const SETTLE_MS = 8000;
/** Frame time not judged after every shop build. */
export const BUILD_SETTLE_MS = 15000;
/** A gap longer than this is slow, and so is work longer than this before a long gap. */
const SLOW_MS = 45;
/** A gap this long after brief work is a stall, not a slow frame. */
const STALL_MS = 250;

export interface QualityRow {
  shopperShadows: boolean;
  shadowMaps: boolean;
  /** The device's pixel ratio is capped at this... */
  maxPixelRatio: number;
  /** ...and this share of it is drawn. */
  pixelShare: number;
  /** Anisotropic filtering of the textures seen at a grazing angle (floor and ground). */
  anisotropy: number;
}

export const QUALITY_LEVELS: readonly Readonly<QualityRow>[] = Object.freeze([
  { shopperShadows: true, shadowMaps: true, maxPixelRatio: 2, pixelShare: 1, anisotropy: 4 },
  { shopperShadows: false, shadowMaps: true, maxPixelRatio: 2, pixelShare: 1, anisotropy: 1 },
  { shopperShadows: false, shadowMaps: false, maxPixelRatio: 2, pixelShare: 1, anisotropy: 1 },
  { shopperShadows: false, shadowMaps: false, maxPixelRatio: 2, pixelShare: 0.75, anisotropy: 1 },
  { shopperShadows: false, shadowMaps: false, maxPixelRatio: 2, pixelShare: 0.625, anisotropy: 1 },
]);

/** The pixel ratio to draw at: the level's share of the device's own, itself capped. */
export function pixelRatioFor(level: number, device: number): number {
  const row = QUALITY_LEVELS[level];
  return Math.min(device, row.maxPixelRatio) * row.pixelShare;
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

  /**
   * Judges the gap in ms between two drawn frames; `work` is the ms the frame
   * before the gap spent advancing and drawing.
   */
  watchSpeed(gap: number, work = 0): void {
    if (this.holdQuality || seams().isHidden() || !this.host.judging() || !seams().hasFocus()) return;
    if (this.settled > 0) {
      this.settled -= gap;
      return;
    }
    if (gap > SLOW_MS && (gap < STALL_MS || work >= SLOW_MS)) {
      this.slow += gap;
      this.steady = 0;
    } else {
      // fast, or a stall: the machine kept up whenever it was let run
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
