// What the scene needs of its renderer: the real WebGL one or the blank one
// that draws nothing. A leaf, so both makers can name it.
import type { WebGLRenderer } from 'three';

export type SceneRenderer = Pick<
  WebGLRenderer,
  | 'domElement' | 'shadowMap' | 'info' | 'autoClear'
  | 'setPixelRatio' | 'getPixelRatio' | 'setSize' | 'setClearColor'
  | 'clear' | 'clearDepth' | 'render' | 'initTexture' | 'compileAsync' | 'dispose'
>;
