// What the scene needs of its renderer, and the factory that makes the real
// one, so tests can hand the scene a renderer of their own.
import { PCFShadowMap, WebGLRenderer, type Texture } from 'three';
import { makeEnvironment, setToneMapping } from '../toolkit/lighting';

export type SceneRenderer = Pick<
  WebGLRenderer,
  | 'domElement' | 'shadowMap' | 'info' | 'autoClear'
  | 'setPixelRatio' | 'getPixelRatio' | 'setSize' | 'setClearColor'
  | 'clear' | 'clearDepth' | 'render' | 'initTexture' | 'compileAsync' | 'dispose'
>;

export interface RendererFactory {
  /** A new renderer with its canvas. */
  make(): SceneRenderer;
  /** The look's tone curve. */
  toneMap(renderer: SceneRenderer): void;
  /** The room environment for image-based light, or null when the renderer cannot make one. */
  environment(renderer: SceneRenderer): Texture | null;
}

/** The real one: antialiased, low-power, pixel ratio at most 2, filtered shadow maps. */
export const WEBGL_RENDERER: RendererFactory = {
  make() {
    const renderer = new WebGLRenderer({ antialias: true, powerPreference: 'low-power' });
    renderer.setPixelRatio(Math.min(globalThis.devicePixelRatio || 1, 2));
    renderer.shadowMap.enabled = true;
    renderer.shadowMap.type = PCFShadowMap;
    return renderer;
  },
  toneMap(renderer) {
    setToneMapping(renderer as WebGLRenderer);
  },
  environment(renderer) {
    return makeEnvironment(renderer as WebGLRenderer);
  },
};
