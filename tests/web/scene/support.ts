// Shoppers for agent tests: a figure that records what it was told, visitors,
// events, and a fixed-slice runner over a set of agents.
import { Group, Object3D } from 'three';
import { visitorFor } from '../../../web/data/feed';
import type { ActivityEvent, Visitor } from '../../../web/data/types';
import type { Figure } from '../../../web/toolkit/figure';
import type { ShopperAgent } from '../../../web/scene/shopper-agent';

export class FakeFigure implements Figure {
  readonly root = new Group();
  readonly hip = 0.45;
  readonly body = new Object3D();
  readonly basket = new Object3D();
  readonly bag = new Object3D();
  poses: string[] = [];
  carried = new Set<string>();
  pose(name: string): void {
    this.poses.push(name);
  }
  carry(item: string, on: boolean): void {
    if (on) this.carried.add(item);
    else this.carried.delete(item);
  }
  get lastPose(): string | undefined {
    return this.poses[this.poses.length - 1];
  }
}

let n = 0;

export function visitor(extra: Partial<Visitor> = {}): Visitor {
  n += 1;
  const look = { skin: '#c68', hair: '#222', hairStyle: 0, top: '#369', bottom: '#333' };
  return { ...visitorFor(`v${n}`, null), look, ...extra };
}

export function event(v: Visitor, activity: string, extra: Partial<ActivityEvent> = {}): ActivityEvent {
  return { t: 0, visitor: v, activity, ...extra };
}

export interface Run {
  now: number;
  started: [ShopperAgent, string][];
  /** Advances every agent in 0.1 s slices for `secs`, stopping early once `until` holds. */
  step(secs: number, until?: () => boolean): number;
}

export function runner(agents: () => ShopperAgent[], dt = 0.1): Run {
  const run: Run = {
    now: 0,
    started: [],
    step(secs, until) {
      const slices = Math.round(secs / dt);
      for (let i = 0; i < slices; i++) {
        run.now = Math.round((run.now + dt) * 1e6) / 1e6;
        for (const a of agents()) if (!a.gone) a.update(dt, run.now, (ag, e) => run.started.push([ag, e.activity]));
        if (until?.()) return i + 1;
      }
      return slices;
    },
  };
  return run;
}
