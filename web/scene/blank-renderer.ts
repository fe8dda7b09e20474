// A renderer that draws nothing, for a page whose WebGL cannot be had: the
// scene builds, counts and steps as usual, so the feed, the counters and the
// panels keep working; only the picture is missing.
import { Color, type WebGLRenderer } from 'three';
import type { SceneRenderer } from './scene-renderer-type';

const blanks = new WeakSet<object>();

export function isBlankRenderer(renderer: object): boolean {
  return blanks.has(renderer);
}

/** The blank renderer on a canvas of its own, which it sizes as the real one would. */
export function makeBlankRenderer(canvas: HTMLCanvasElement): SceneRenderer {
  let ratio = 1;
  let target: unknown = null;
  const clear = { colour: new Color(0x000000), alpha: 0 };
  const renderer = {
    domElement: canvas,
    shadowMap: { enabled: false, autoUpdate: true, needsUpdate: false, type: 0 },
    info: {
      autoReset: true,
      memory: { geometries: 0, textures: 0 },
      render: { frame: 0, calls: 0, triangles: 0, points: 0, lines: 0 },
      programs: null,
      reset() {},
    },
    autoClear: true,
    toneMapping: 0,
    toneMappingExposure: 1,
    setPixelRatio(r: number) {
      ratio = r;
    },
    getPixelRatio: () => ratio,
    setSize(w: number, h: number) {
      canvas.width = Math.floor(w * ratio);
      canvas.height = Math.floor(h * ratio);
      canvas.style.width = `${w}px`;
      canvas.style.height = `${h}px`;
    },
    setClearColor(colour: Color, alpha = 1) {
      clear.colour.copy(colour);
      clear.alpha = alpha;
    },
    getClearColor: (into: Color) => into.copy(clear.colour),
    getClearAlpha: () => clear.alpha,
    getRenderTarget: () => target,
    setRenderTarget(t: unknown) {
      target = t;
    },
    readRenderTargetPixels() {},
    clear() {},
    clearDepth() {},
    render() {},
    initTexture() {},
    compileAsync: () => Promise.resolve(),
    dispose() {},
  };
  blanks.add(renderer);
  return renderer as unknown as WebGLRenderer;
}
