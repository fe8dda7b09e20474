// Canvas textures redrawn while the shop runs (screens, the till, the trophy
// labels): no mipmaps, so an upload is one plain copy and never a mipmap
// chain built in the middle of a frame, and every upload counted, so a
// bench can tell how often the drawings change.
import { LinearFilter, type Texture } from 'three';

let uploads = 0;

function counted(): void {
  uploads += 1;
}

/** Makes a texture fit for redrawing: linear, unmipmapped, unfiltered across, its uploads counted. */
export function liveTexture<T extends Texture>(texture: T): T {
  texture.generateMipmaps = false;
  texture.minFilter = LinearFilter;
  texture.anisotropy = 1;
  texture.onUpdate = counted;
  return texture;
}

/** Uploads of live textures since the page started. */
export function liveUploads(): number {
  return uploads;
}

/** Flags a redrawn canvas for upload only when its drawing's key differs from the last one drawn. */
export class Redraw {
  private key: string | null = null;

  constructor(private readonly texture: Texture) {}

  /** Runs `draw` and flags the upload when `key` is new; answers whether it drew. */
  draw(key: string, draw: () => void): boolean {
    if (key === this.key) return false;
    this.key = key;
    draw();
    this.texture.needsUpdate = true;
    return true;
  }

  /** The next draw happens whatever its key (the canvas was drawn on from elsewhere). */
  forget(): void {
    this.key = null;
  }
}
