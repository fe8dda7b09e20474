// What the scene needs of its renderer, and the factory that makes the real
// one, so tests can hand the scene a renderer of their own. Where WebGL
// cannot be had, the scene gets a blank renderer that draws nothing, so the
// rest of the page runs on, and the factory says why.
import { PCFShadowMap, WebGLRenderer } from 'three';
import type { Disposable } from '../base/lifecycle';
import { seams } from '../data/seams';
import { setToneMapping } from '../toolkit/lighting';
import { makeBlankRenderer, isBlankRenderer } from './blank-renderer';
import type { SceneRenderer } from './scene-renderer-type';

export type { SceneRenderer };

/** Told the engine's reason when the shop cannot be drawn, and null when it can be drawn again. */
export type DrawingTrouble = (reason: string | null) => void;

export interface RendererFactory {
  /** A new renderer with its canvas. */
  make(trouble?: DrawingTrouble): SceneRenderer;
  /** The look's tone curve. */
  toneMap(renderer: SceneRenderer): void;
}

/** How long a lost context may take to come back before the page says it cannot draw. */
export const RESTORE_WAIT_MS = 5000;

/** The real one: antialiased, low-power, pixel ratio at most 2, filtered shadow maps. */
export const WEBGL_RENDERER: RendererFactory = {
  make(trouble = () => {}) {
    const canvas = document.createElement('canvas');
    let engineSays = '';
    canvas.addEventListener('webglcontextcreationerror', (e) => {
      engineSays = (e as WebGLContextEvent).statusMessage || engineSays;
    });
    let renderer: WebGLRenderer;
    try {
      renderer = new WebGLRenderer({ canvas, antialias: true, powerPreference: 'low-power' });
    } catch (e) {
      trouble(engineSays || (e instanceof Error ? e.message : String(e)) || 'WebGL is not available');
      return makeBlankRenderer(canvas);
    }
    watchLoss(canvas, trouble);
    renderer.setPixelRatio(Math.min(globalThis.devicePixelRatio || 1, 2));
    renderer.shadowMap.enabled = true;
    renderer.shadowMap.type = PCFShadowMap;
    return renderer;
  },
  toneMap(renderer) {
    if (!isBlankRenderer(renderer)) setToneMapping(renderer as WebGLRenderer);
  },
};

// three asks for the context back after a loss; when it has not come back in
// a while, the loss is for good as far as the user can tell.
export function watchLoss(canvas: HTMLCanvasElement, trouble: DrawingTrouble): void {
  let wait: Disposable | undefined;
  canvas.addEventListener('webglcontextlost', (e) => {
    const said = (e as WebGLContextEvent).statusMessage;
    wait?.dispose();
    wait = seams().schedule.after(RESTORE_WAIT_MS, () => trouble(said || 'the drawing context was lost and did not come back'));
  });
  canvas.addEventListener('webglcontextrestored', () => {
    wait?.dispose();
    trouble(null);
  });
}
