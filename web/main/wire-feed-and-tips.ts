// Joins the live feed, the tooltips, the thing tip, the speed card and the
// credits badge to the start-up through its hooks.
import { seams } from '../data/seams';
import { settingsStore } from '../data/settings';
import { openFeed, type FeedControl } from '../features/feed/feed';
import { creditsBadge } from '../features/speed-card/credits-badge';
import { speedCard } from '../features/speed-card/speed-card';
import { floatTips } from '../features/tips/float-tips';
import { placeTips } from '../features/tips/place-tips';
import { thingTip, type ThingLabel, type ThingTip } from '../features/tips/thing-tip';
import type { ShopperAgent } from '../scene/shopper-agent';
import type { Controller } from './controller';
import { showCounter } from './counters';
import { hooks } from './hooks';

function shellEmit(): ((name: string, payload: unknown) => void) | null {
  const bridge = seams().bridge();
  if (!bridge) return null;
  return (name, payload) => void bridge.event.emit(name, payload).catch(() => {});
}

function wireDisplays(c: Controller): void {
  const ports = { doc: document, watching: c.watching, settings: settingsStore, balance: () => c.account.balance(), emit: shellEmit() };
  const card = c.isMini ? null : speedCard(ports);
  const badge = creditsBadge({ ...ports, mini: c.isMini, showCount: showCounter, after: () => card?.refresh() });
  hooks.refreshSpeedCard = () => card?.refresh();
  hooks.refreshCredits = () => badge.refresh();
}

function wireFeed(c: Controller): void {
  const root = document.getElementById('feed');
  let feed: FeedControl | null = null;
  if (root) {
    feed = openFeed(
      root,
      {
        pick: (id) => {
          const scene = c.scene as unknown as { select?: (agent: ShopperAgent | null) => void };
          scene.select?.(c.scene.people.get(id) ?? null);
        },
        toggle: () => settingsStore.set({ feedOpen: !settingsStore.get().feedOpen }),
        filter: (key) => settingsStore.set({ feedFilter: key }),
      },
      { now: () => seams().clock.now(), reducedMotion: () => seams().reducedMotion() },
    );
    feed.setFilter(settingsStore.get().feedFilter);
  }
  hooks.feedAdd = (event) => feed?.add(event);
  hooks.feedTick = () => feed?.tick();
  hooks.feedSetFilter = (key) => feed?.setFilter(key);
  hooks.feedRelabel = () => feed?.relabel();
  // the feed collapses by its own setting until the window's layout takes it over
  hooks.layout = (s) => feed?.setCollapsed(!s.feedOpen);
  hooks.layout(settingsStore.get());

  const tip: ThingTip = thingTip(document, () => document.getElementById('arrange-bar'));
  hooks.onThingShow = (info, at) => tip.show(info as ThingLabel, at);
  hooks.onThingHide = () => tip.hide();
}

/** Sets the hooks; the start-up then calls them where they take part. */
export function wireFeedAndTips(): void {
  hooks.placeTips = () => void placeTips({ doc: document });
  hooks.floatTips = () => void floatTips({ doc: document, mini: seams().query().has('mini') });
  const panels = hooks.wirePanels;
  hooks.wirePanels = (c) => {
    panels?.(c);
    wireDisplays(c);
    wireFeed(c);
  };
  const mini = hooks.startMini;
  hooks.startMini = (c) => {
    wireDisplays(c);
    mini?.(c);
  };
}
