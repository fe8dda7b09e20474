// The speed card (main window) and the credits badge (both windows) as a
// feature: drawn again whenever the checks on the store say so.
import { DisposableStore } from '../../base/lifecycle';
import { shellEmitter } from '../../data/shell';
import { showCounter } from '../../ui/show-counter';
import { BOTH_WINDOWS, type Feature, type FeatureContext } from '../contract';
import { creditsBadge } from './credits-badge';
import { speedCard } from './speed-card';

export function installSpeedCard(context: FeatureContext, doc: Document = document): DisposableStore {
  const own = new DisposableStore();
  const watching = context.watching;
  if (!watching) return own;
  const ports = { doc, watching, settings: context.settings, balance: () => context.account.balance(), emit: shellEmitter() };
  const mini = context.window === 'mini';
  const card = mini ? null : speedCard(ports);
  const badge = creditsBadge({ ...ports, mini, showCount: showCounter, after: () => card?.refresh() });
  own.add(context.page.onDidChangeChecks.listen(() => card?.refresh()));
  own.defer(watching.subscribe(() => badge.refresh()));
  return own;
}

export const speedCardFeature: Feature = {
  name: 'speed-card',
  windows: BOTH_WINDOWS,
  install: (context) => installSpeedCard(context),
};
