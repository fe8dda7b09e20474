// The page skeleton with a scene on fakes, fake timers (the clock at noon of
// the day, so no store day ends mid-test) and seams of the test's own: what
// the start-up tests share. `usePageStart` registers the
// set-up and tear-down hooks and answers the knobs each test may turn.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, vi } from 'vitest';
import type { Account } from '../../../web/data/types';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams, MemoryStorage, type ShellBridge } from '../../../web/data/seams';
import { dropSettingsStore } from '../../../web/data/settings';
import { resetUsage } from '../../../web/data/usage';
import type { SceneParts } from '../../../web/scene/shop-scene';
import { startController, type Controller, type StartOptions } from '../../../web/main/controller';
import { middayToday } from '../support/midday';
import { stillPageSeams, FakeRenderer, fakeOutside, fakeShop, NO_MODELS } from '../scene/scene-fakes';

const html = readFileSync(join(__dirname, '../../../web/index.html'), 'utf8');
export const SKELETON = html.slice(html.indexOf('<body>') + 6, html.indexOf('</body>'));

export function fakeSceneParts(): Partial<SceneParts> {
  const renderer = new FakeRenderer(document);
  return {
    renderer: { make: () => renderer as never, toneMap: () => {} },
    buildShop: (_built, _plan, _models, displays) => fakeShop(displays),
    buildOutside: () => fakeOutside(),
    loadModels: () => Promise.resolve(NO_MODELS),
  };
}

export interface PageStart {
  storage: MemoryStorage;
  /** The page's query (e.g. "mini=1"). */
  query: string;
  /** The reduced-motion preference. */
  calm: boolean;
  /** The shell's page interface (none: the page runs outside the shell). */
  bridge: ShellBridge | null;
  /** Starts the page on the account and lets the first second pass. */
  start(account?: Account, options?: Partial<StartOptions>): Promise<Controller>;
}

export function usePageStart(): PageStart {
  let restore: () => void = () => {};
  let controllers: Controller[] = [];
  const h: PageStart = {
    storage: new MemoryStorage(),
    query: '',
    calm: false,
    bridge: null,
    async start(account = new MemoryAccount(true), options = {}) {
      const c = await startController({ account, sceneParts: fakeSceneParts(), reload: () => {}, ...options });
      controllers.push(c);
      await vi.advanceTimersByTimeAsync(1000);
      return c;
    },
  };
  beforeEach(() => {
    vi.useFakeTimers({ now: middayToday() });
    document.body.innerHTML = SKELETON;
    document.body.className = '';
    h.storage = new MemoryStorage();
    h.query = '';
    h.calm = false;
    h.bridge = null;
    restore = installSeams({
      ...stillPageSeams(),
      storage: h.storage,
      onStorage: () => () => {},
      query: () => new URLSearchParams(h.query),
      bridge: () => h.bridge,
      reducedMotion: () => h.calm,
      onFocus: () => () => {},
      onPointerDown: () => () => {},
      onPageError: () => () => {},
    });
    dropSettingsStore();
    resetUsage();
  });
  afterEach(() => {
    for (const c of controllers) c.dispose();
    controllers = [];
    vi.clearAllTimers();
    dropSettingsStore();
    resetUsage();
    restore();
    vi.useRealTimers();
  });
  return h;
}
