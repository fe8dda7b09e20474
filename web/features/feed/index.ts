// The live feed of the main window as a feature: built at start with the
// stored filter, a row for each shopper's arrival, its ages kept fresh.
import { DisposableStore } from '../../base/lifecycle';
import { seams } from '../../data/seams';
import { everySecondShown } from '../../data/timers';
import { select } from '../../scene/scene-operations';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { openFeed } from './feed';

export function installFeed(context: FeatureContext<'feed'>, doc: Document = document): DisposableStore {
  const own = new DisposableStore();
  const root = doc.getElementById('feed');
  if (!root) return own;
  const { page, settings, scene } = context;
  const feed = openFeed(
    root,
    {
      pick: (id) => select(scene, scene.people.get(id) ?? null),
      toggle: () => settings.set({ feedOpen: !settings.get().feedOpen }),
      filter: (key) => settings.set({ feedFilter: key }),
    },
    { now: () => seams().clock.now(), reducedMotion: () => seams().reducedMotion() },
  );
  own.add(feed);
  feed.setFilter(settings.get().feedFilter);
  own.add(page.onDidShowActivity.listen((event) => feed.add(event)));
  own.add(everySecondShown(context.schedule, () => feed.tick()));
  own.add(page.onDidChangeSettings.listen((s, changed) => {
    if (changed.has('feedFilter')) feed.setFilter(s.feedFilter);
    if (changed.has('hideDetails')) feed.relabel();
  }));
  own.add(context.requests.serve('relabelFeed', () => feed.relabel()));
  own.add(page.onDidSelect.listen((agent) => feed.setSelected(agent?.visitor.id ?? null)));
  // the window's layout decides; until its first word the feed follows its own setting
  own.add(page.onDidFoldFeed.listen((collapsed) => feed.setCollapsed(collapsed)));
  feed.setCollapsed(!settings.get().feedOpen);
  return own;
}

export const feedFeature: Feature<'feed'> = {
  name: 'feed',
  windows: MAIN_WINDOW,
  install: (context) => installFeed(context),
};
