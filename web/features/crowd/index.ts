// The crowd rules as a feature: spacing after every slice, room made around
// the selected shopper, and the armchair seats added as the agents' seat
// finder. Both windows run it.
import { type Disposable, DisposableStore } from '../../base/lifecycle';
import { addedThings } from '../../floor/arrangement';
import type { SeatFinder } from '../../scene/agent-places';
import { type Armchair, Crowd, type CrowdHost } from '../../scene/crowd';
import type { ShopperAgent } from '../../scene/shopper-agent';
import { BOTH_WINDOWS, type Feature, type SceneView } from '../contract';

export interface CrowdPart extends Disposable {
  crowd: Crowd;
}

function armchairsOf(scene: SceneView): Armchair[] {
  const shop = scene.shop;
  if (!shop) return [];
  const out: Armchair[] = [];
  for (const added of addedThings(scene.plan)) {
    if (added.id !== 'armchair') continue;
    const thing = shop.loose.find((t) => t.id === `acc-${added.n}`);
    if (thing) out.push({ id: thing.id, floor: thing.floor, model: thing.holder.children[0] ?? thing.holder });
  }
  return out;
}

function crowdHostOf(scene: SceneView): CrowdHost {
  const p = scene.phases;
  return {
    shoppers: () => scene.people.values(),
    staff: () => scene.staff,
    now: () => scene.now,
    cats: () => p.cats.all(),
    armchairs: () => armchairsOf(scene),
    seatsOff: () => !scene.shop || scene.street || p.arranging.some(),
    look: () => scene.built.look,
    plan: () => scene.plan,
  };
}

export function installCrowd(scene: SceneView): CrowdPart {
  const p = scene.phases;
  const own = new DisposableStore();
  const crowd = new Crowd(crowdHostOf(scene));
  const finder: SeatFinder<ShopperAgent> = (agent) => crowd.freeSeat(agent);
  own.add(scene.world.places.addSeatFinder(finder));
  own.add(p.spacing.add((dt) => crowd.keepApart(dt)));
  own.add(p.makeRoom.add((agent) => crowd.makeRoom(agent)));
  return { crowd, dispose: () => own.dispose() };
}

export const crowdFeature: Feature = {
  name: 'crowd',
  windows: BOTH_WINDOWS,
  install: (context) => installCrowd(context.scene),
};
