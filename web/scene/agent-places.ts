// Places shared by every agent of one scene at once: the station,
// counter-line and window spots held (and where the held places stand), the
// seats in use, and the seat finders the crowd rules add. The scene's world
// holds one; agents of another scene never see them.
import type { Disposable } from '../base/lifecycle';
import type { FloorPlan } from '../floor/floor-plan';
import type { Point } from '../floor/plan';
import { Answers } from './registry';

/** An armchair place: where the shopper sits, where it steps up from, the chair's facing and seat height. */
export interface Seat {
  key: string;
  at: Point;
  front: Point;
  yaw: number;
  y: number;
}

export type SeatFinder<A> = (agent: A) => Seat | null;

export class AgentPlaces<A> implements Disposable {
  /** Spot keys held: "{station}:{n}" (the counter line too) and "window:{n}". */
  readonly takenSpots = new Set<string>();
  readonly takenSeats = new Set<string>();
  /** Where each held station or counter-line key stands, so a new extra place keeps clear of it. */
  readonly heldPlaces = new Map<string, Point & { floor: 0 | 1 }>();
  /** Asked in order for a seat; with none added nobody rests. */
  readonly seatFinders = new Answers<[agent: A], Seat>();

  /** `plan` answers the floor plan of the shop the agents walk now: a rebuild's new plan from then on. */
  constructor(private readonly planNow: () => FloorPlan) {}

  get plan(): FloorPlan {
    return this.planNow();
  }

  /** The places held on a floor. */
  placesHeld(floor: 0 | 1): Point[] {
    const out: Point[] = [];
    for (const p of this.heldPlaces.values()) if (p.floor === floor) out.push({ x: p.x, z: p.z });
    return out;
  }

  isSeatFree(key: string): boolean {
    return !this.takenSeats.has(key);
  }

  /** Adds a seat finder; answers its taking back. */
  addSeatFinder(find: SeatFinder<A>): Disposable {
    return this.seatFinders.add(find);
  }

  dispose(): void {
    this.takenSpots.clear();
    this.takenSeats.clear();
    this.heldPlaces.clear();
  }
}
