// The whole page in happy-dom for the tests that run the controller from its
// start: the skeleton, fake timers, still page seams with storage in memory,
// and the real shop and outside builders drawn by one counting renderer.
// useWholePage() registers its set-up and clean-up around each test.
import { afterEach, beforeEach, vi } from 'vitest';
import { installSeams, MemoryStorage } from '../../../../web/data/seams';
import { dropSettingsStore } from '../../../../web/data/settings';
import { buildShop } from '../../../../web/floor/build-shop';
import { buildOutside } from '../../../../web/outdoors/ground';
import type { SceneParts } from '../../../../web/scene/shop-scene';
import { freshShop, restoreSeams } from '../../floor/support';
import { FakeRenderer, NO_MODELS, stillPageSeams } from '../../scene/scene-fakes';
import { skeletonBody } from './skeleton';

export interface WholePage {
  /** The counting renderer of the current test. */
  readonly renderer: FakeRenderer;
  /** The page address's query ("mini=1" for the small window). */
  query: string;
  /** Scene parts that build the real shop and draw with the renderer. */
  parts(): Partial<SceneParts>;
}

export function useWholePage(): WholePage {
  let renderer: FakeRenderer | null = null;
  let restore: () => void = () => {};
  const page: WholePage = {
    get renderer() {
      if (!renderer) throw new Error('the whole page is set up in beforeEach');
      return renderer;
    },
    query: '',
    parts: () => ({
      renderer: { make: () => page.renderer as never, toneMap: () => {} },
      buildShop,
      buildOutside,
      loadModels: () => Promise.resolve(NO_MODELS),
      watchModelLoads: () => () => {},
      keepOnlyModels: () => {},
      releaseModels: () => {},
    }),
  };
  beforeEach(() => {
    freshShop();
    vi.useFakeTimers();
    document.body.innerHTML = skeletonBody;
    document.body.className = '';
    page.query = '';
    renderer = new FakeRenderer(document);
    HTMLElement.prototype.animate = () => ({}) as Animation;
    restore = installSeams({
      ...stillPageSeams(),
      storage: new MemoryStorage(),
      onStorage: () => () => {},
      query: () => new URLSearchParams(page.query),
      bridge: () => null,
      reducedMotion: () => false,
      onFocus: () => () => {},
      onPointerDown: () => () => {},
    });
    dropSettingsStore();
  });
  afterEach(() => {
    vi.clearAllTimers();
    dropSettingsStore();
    restore();
    restoreSeams();
    vi.useRealTimers();
  });
  return page;
}
