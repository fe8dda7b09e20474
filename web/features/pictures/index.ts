// Product pictures in the main window as a feature: every replayed event's
// picture looked up for the store's domain, the answer handed to the scene's
// bubbles, the waiting thumbnails and the small window.
import { DisposableStore } from '../../base/lifecycle';
import { makePictureFinder } from '../../data/picture-finder';
import { makeMostWantedScorer } from '../../data/pictures';
import { shellEmitter } from '../../data/shell';
import { currentSummary } from '../../data/summary';
import { productImage, showProducts } from '../../scene/scene-operations';
import { fillThumbs } from '../../ui/activity-pictures';
import { MAIN_WINDOW, type Feature, type FeatureContext } from '../contract';
import { pictureLookUps } from './look-ups';

export function installPictures(context: FeatureContext, doc: Document = document): DisposableStore {
  const own = new DisposableStore();
  const { scene, page } = context;
  const emit = shellEmitter();
  const lookUps = own.add(pictureLookUps({
    finder: makePictureFinder(context.store?.domain ?? ''),
    scorer: makeMostWantedScorer(),
    schedule: context.schedule,
    mostWanted: () => currentSummary()?.most_wanted ?? [],
    showProducts: (list) => showProducts(scene, list),
    answered: (handle, url) => {
      productImage(scene, handle, url);
      fillThumbs(handle, url, doc);
      emit?.('pevex-picture', { handle, url });
    },
  }));
  own.add(page.onDidReplayEvent.listen((e) => lookUps.lookUp(e)));
  own.add(page.onDidRankProducts.listen(() => lookUps.refreshProducts()));
  return own;
}

export const picturesFeature: Feature = {
  name: 'pictures',
  windows: MAIN_WINDOW,
  install: (context) => installPictures(context),
};
