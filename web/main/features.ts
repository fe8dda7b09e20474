// Every feature of the page, once, in the order the start-up wires them:
// the scene's own first (events coming in need the intake), then the
// windows' pieces. A feature runs only in the windows it names.
import type { AnyFeature } from '../features/contract';
import { arrangeFeature } from '../features/arrange';
import { assistantFeature } from '../features/assistant';
import { bubblesFeature } from '../features/bubbles';
import { cartsFeature } from '../features/carts';
import { crowdFeature } from '../features/crowd';
import { daylightFeature } from '../features/daylight';
import { dressingFeature } from '../features/dressing';
import { feedFeature } from '../features/feed';
import { intakeFeature } from '../features/intake';
import { jobsFeature } from '../features/jobs';
import { miniFeature } from '../features/mini';
import { notifyFeature } from '../features/notify';
import { picturesFeature } from '../features/pictures';
import { profileFeature } from '../features/profile';
import { relayFeature } from '../features/relay';
import { restFeature } from '../features/rest';
import { selectionFeature } from '../features/selection';
import { rewardsFeature } from '../features/rewards';
import { settingsFeature } from '../features/settings';
import { selectionTipsFeature } from '../features/selection-tips';
import { shopFeature } from '../features/shop';
import { shopFrontFeature } from '../features/shop-front';
import { speedCardFeature } from '../features/speed-card';
import { staffFeature } from '../features/staff';
import { storesFeature } from '../features/stores';
import { streetFeature } from '../features/street';
import { summaryFeature } from '../features/summary';
import { tipsFeature } from '../features/tips';
import { townFeature } from '../features/town';
import { vanFeature } from '../features/van';
import { welcomeFeature } from '../features/welcome';
import { worldFeature } from '../features/world';

/** What a scene needs to be the shop: its assistants, intake and bubbles, its crowd rules and selection, its daylight and dressing, the van, the town behind, the shop-front pieces, arranging. */
export const SCENE_FEATURES: readonly AnyFeature[] = Object.freeze([
  staffFeature,
  intakeFeature,
  bubblesFeature,
  crowdFeature,
  selectionFeature,
  daylightFeature,
  dressingFeature,
  vanFeature,
  townFeature,
  shopFrontFeature,
  arrangeFeature,
  streetFeature,
]);

// tooltips (start-up step 2), then the speed card, badge and feed (step 13's panels)
export const FEATURES: readonly AnyFeature[] = Object.freeze([
  ...SCENE_FEATURES,
  worldFeature,
  tipsFeature,
  speedCardFeature,
  feedFeature,
  welcomeFeature,
  // the update status and preferences, the settings dialog, the update card (step 13's panels)
  settingsFeature,
  // event replay: pictures, carts and orders, notifications (step 14); the page-to-page events and the small window (step 15)
  picturesFeature,
  cartsFeature,
  notifyFeature,
  relayFeature,
  miniFeature,
  // the assistant's findings, the visitor profile, the jobs drawer, the daily summary
  // and the start-of-day notice, then selection, tips and layout
  assistantFeature,
  profileFeature,
  jobsFeature,
  summaryFeature,
  // the stores drawer, the street and store switching
  storesFeature,
  selectionTipsFeature,
  // milestones, stamps and rewards, the seasons in the shop; the arrange bar, floors and the shop sheet
  rewardsFeature,
  shopFeature,
  // the small window hidden a while gives its shop back until shown
  restFeature,
]);
