// One scene's world: what lives as long as the scene and no longer, made
// with it and freed in its dispose. Its members stand where a page-wide
// module slot would otherwise be filled from above, so two scenes (or a
// test's scene after another's) never see each other's.
import { type Disposable, DisposableStore } from '../base/lifecycle';
import { Displays } from '../boards/displays';
import type { FloorPlan } from '../floor/floor-plan';
import { AgentPlaces } from './agent-places';
import { LookCaches } from './look-caches';
import type { ShopperAgent } from './shopper-agent';

export class World implements Disposable {
  private readonly own = new DisposableStore();
  /** The spots, places and seats the scene's agents share. */
  readonly places = this.own.add(new AgentPlaces<ShopperAgent>(() => this.plan()));
  /** The caches kept per look, freed at a new look, once a build's town is in, and at the end. */
  readonly caches = this.own.add(new LookCaches());
  /** What each shop build registers (redraws, frame callbacks, click targets), the every-frame callbacks, the cats' ground and the inspect cards' handler. */
  readonly displays = this.own.add(new Displays());

  /** `plan` answers the scene's floor plan of the moment, which the agents walk. */
  constructor(private readonly plan: () => FloorPlan) {}

  dispose(): void {
    this.own.dispose();
  }
}
