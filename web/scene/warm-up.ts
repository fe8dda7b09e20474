// Preparing the renderer before the first frame of a build: every texture
// uploaded, with a frame between each 50 ms of uploading so the veil keeps
// moving, then the shaders compiled, waiting at most 2 s.
import type { Camera, Object3D, Texture } from 'three';
import type { Disposable } from '../base/lifecycle';
import { momentNow, noteSpan } from '../base/timeline';
import { seams } from '../data/seams';
import type { SceneRenderer } from './scene-renderer';

/** Upload work between two breaths. */
const BREATH_AFTER_MS = 50;
const FRAME_WAIT_MS = 50;
const COMPILE_WAIT_MS = 2000;
/** An upload this long is named on the timeline. */
const SLOW_UPLOAD_MS = 40;

/** A texture's name for the timeline: its own, else its kind and size. */
function uploadName(texture: Texture): string {
  const image = texture.image as { width?: number; height?: number } | null;
  const size = image?.width ? `${image.width}x${image.height}` : '?';
  const kind = (texture as { isCanvasTexture?: boolean }).isCanvasTexture ? 'canvas' : (texture as { isDataTexture?: boolean }).isDataTexture ? 'data' : 'picture';
  return `${texture.name || kind} ${size}${texture.generateMipmaps ? ' mipmapped' : ''}`;
}

/** Every texture any material below the roots refers to, each once. */
export function texturesOf(roots: readonly Object3D[]): Texture[] {
  const found = new Set<Texture>();
  for (const root of roots) {
    root.traverse((o) => {
      const m = (o as { material?: unknown }).material;
      for (const material of Array.isArray(m) ? m : m ? [m] : []) {
        for (const value of Object.values(material as object)) {
          if (value && (value as Texture).isTexture) found.add(value as Texture);
        }
      }
    });
  }
  return [...found];
}

/** The next animation frame or 50 ms, whichever comes first; no wait while the page is hidden. */
function breather(): Promise<void> {
  return new Promise((done) => {
    const later = seams().schedule;
    if (seams().isHidden()) {
      later.after(0, done);
      return;
    }
    const timer = later.after(FRAME_WAIT_MS, () => {
      frame.dispose();
      done();
    });
    const frame = later.frame(() => {
      timer.dispose();
      done();
    });
  });
}

/** Uploads and compiles; `progress` gets 0 … 1. Nothing here fails. */
export async function warmUp(
  renderer: SceneRenderer, roots: readonly Object3D[], camera: Camera, progress: (k: number) => void, label = 'warm-up',
): Promise<void> {
  let since = momentNow();
  const textures = texturesOf(roots);
  const clock = seams().clock;
  let done = 0;
  let working = 0;
  for (const texture of textures) {
    const one = clock.perf();
    try {
      renderer.initTexture(texture);
    } catch {
      // a texture that cannot upload now is uploaded, or not, when drawn
    }
    const took = clock.perf() - one;
    // the slow uploads by name, for the bench's breakdown
    if (took >= SLOW_UPLOAD_MS) noteSpan(`${label}:upload ${uploadName(texture)}`, momentNow() - took);
    done += 1;
    working += took;
    // a breath once the uploads since the last have taken a frame's time: a texture already
    // on the card takes none, and on a busy page each breath can cost most of a second
    if (working >= BREATH_AFTER_MS) {
      working = 0;
      progress((done / textures.length) * 0.8);
      await breather();
    }
  }
  noteSpan(`${label}:textures`, since);
  since = momentNow();
  let timer: Disposable | undefined;
  const limit = new Promise<void>((done) => (timer = seams().schedule.after(COMPILE_WAIT_MS, done)));
  const compiled = roots.map((root) => {
    try {
      return renderer.compileAsync(root, camera).then(() => undefined, () => undefined);
    } catch {
      // compiling is only a head start
      return Promise.resolve();
    }
  });
  await Promise.race([Promise.all(compiled), limit]);
  noteSpan(`${label}:compile`, since);
  timer?.dispose();
  progress(1);
}
