// Every feature of the page, once, in the order the start-up wires them:
// the scene's own first (events coming in need the intake), then the
// windows' pieces. A feature runs only in the windows it names.
import type { Feature } from '../features/contract';
import { bubblesFeature } from '../features/bubbles';
import { crowdFeature } from '../features/crowd';
import { feedFeature } from '../features/feed';
import { intakeFeature } from '../features/intake';
import { selectionFeature } from '../features/selection';
import { speedCardFeature } from '../features/speed-card';
import { staffFeature } from '../features/staff';
import { tipsFeature } from '../features/tips';
import { welcomeFeature } from '../features/welcome';
import { worldFeature } from '../features/world';

/** What a scene needs to be the shop: its assistants, its intake, its bubbles, its crowd rules and selection. */
export const SCENE_FEATURES: readonly Feature[] = Object.freeze([
  staffFeature,
  intakeFeature,
  bubblesFeature,
  crowdFeature,
  selectionFeature,
]);

// tooltips (start-up step 2), then the speed card, badge and feed (step 13's panels)
export const FEATURES: readonly Feature[] = Object.freeze([
  ...SCENE_FEATURES,
  worldFeature,
  tipsFeature,
  speedCardFeature,
  feedFeature,
  welcomeFeature,
]);
