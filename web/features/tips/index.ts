// The tooltips of both windows as a feature: labels kept inside the window,
// the floating label for cut-off text (main window only) and the thing tip
// beside the arrange bar.
import { DisposableStore, Holder } from '../../base/lifecycle';
import { BOTH_WINDOWS, type Feature, type FeatureContext, type Installed } from '../contract';
import { floatTips } from './float-tips';
import { placeTips } from './place-tips';
import { thingTip, type ThingLabel } from './thing-tip';

export function installTips(context: FeatureContext<'tips'>, doc: Document = document): Installed {
  const own = new DisposableStore();
  const { page } = context;
  // each start replaces the previous one's listeners
  const placed = own.add(new Holder<{ dispose(): void }>());
  const floating = own.add(new Holder<{ dispose(): void }>());
  const steps = {
    placeTips: () => (placed.value = placeTips({ doc })),
    floatTips: () => (floating.value = floatTips({ doc, mini: context.window === 'mini' })),
  };
  const installed = Object.assign(own, steps);
  // the thing tip labels the main window's shop pieces
  if (context.window !== 'main') return installed;
  const tip = thingTip(doc, () => doc.getElementById('arrange-bar'));
  own.add(tip);
  own.add(page.onDidPointAtThing.listen((info, at) => tip.show(info as ThingLabel, at)));
  own.add(context.requests.serve('hideThingTip', () => tip.hide()));
  return installed;
}

export const tipsFeature: Feature<'tips'> = {
  name: 'tips',
  windows: BOTH_WINDOWS,
  install: (context) => installTips(context),
};
