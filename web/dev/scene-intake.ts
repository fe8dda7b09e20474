// Shoppers for the development scene, fed straight to ShopperAgents: each
// event of a visitor not yet in the shop makes its figure by the outside
// point; later events queue on it. With `keep`, at most that many shoppers
// come in, nobody leaves, and a shopper with nothing left to do starts a
// fresh made-up visit, so the crowd holds steady for measuring.
import { sessionScript } from '../data/demo-feed';
import type { ActivityEvent } from '../data/types';
import type { ShopScene } from '../scene/shop-scene';

export class DevIntake {
  readonly scene: ShopScene;
  readonly keep: number;

  constructor(scene: ShopScene, keep = 0) {
    this.scene = scene;
    this.keep = keep;
  }

  take(event: ActivityEvent): void {
    const { scene } = this;
    let agent = scene.people.get(event.visitor.id);
    if (!agent) {
      if (event.activity === 'leave') return;
      if (this.keep > 0 && scene.people.size >= this.keep) return;
      agent = scene.person(event.visitor);
      scene.people.set(event.visitor.id, agent);
      scene.scene.add(agent.root);
    }
    if (this.keep > 0 && event.activity === 'leave') return;
    agent.push(event);
  }

  /** Gives every idle shopper a new visit's steps (without its enter and leave). */
  refill(t: number): void {
    if (this.keep === 0) return;
    for (const agent of this.scene.people.values()) {
      if (!agent.idle || agent.leaving) continue;
      for (const step of sessionScript(agent.visitor)) {
        if (step.activity !== 'enter' && step.activity !== 'leave') agent.push({ ...step, t, visitor: agent.visitor });
      }
    }
  }
}
