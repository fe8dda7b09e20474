// The renderer of the WebGL fixtures: pixel ratio 1, PCF shadows, a buffer
// kept for read-back, and shader compile errors gathered into `errors`.
import { PCFShadowMap, WebGLRenderer } from 'three';
import { setToneMapping } from '../../../web/toolkit/lighting';

export function testRenderer(canvas: HTMLCanvasElement, errors: string[]): WebGLRenderer {
  const renderer = new WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = PCFShadowMap;
  renderer.debug.onShaderError = (gl, _program, vs, fs) => {
    errors.push(`shader: ${JSON.stringify({ vs: gl.getShaderInfoLog(vs), fs: gl.getShaderInfoLog(fs) })}`);
  };
  setToneMapping(renderer);
  return renderer;
}
