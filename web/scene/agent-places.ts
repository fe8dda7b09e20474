// Places shared by every agent at once: the station, counter-line and window
// spots held (and where the held places stand), the seats in use, and the
// seat finder the crowd rules register.
import type { Point } from '../floor/plan';

/** An armchair place: where the shopper sits, where it steps up from, the chair's facing and seat height. */
export interface Seat {
  key: string;
  at: Point;
  front: Point;
  yaw: number;
  y: number;
}

/** Spot keys held: "{station}:{n}" (the counter line too) and "window:{n}". */
export const takenSpots = new Set<string>();
export const takenSeats = new Set<string>();
/** Where each held station or counter-line key stands, so a new extra place keeps clear of it. */
export const heldPlaces = new Map<string, Point & { floor: 0 | 1 }>();

/** The places held on a floor. */
export function placesHeld(floor: 0 | 1): Point[] {
  const out: Point[] = [];
  for (const p of heldPlaces.values()) if (p.floor === floor) out.push({ x: p.x, z: p.z });
  return out;
}

export function isSeatFree(key: string): boolean {
  return !takenSeats.has(key);
}

export type SeatFinder<A> = (agent: A) => Seat | null | undefined;

let finder: SeatFinder<never> | null = null;

/** Registered once by the scene; until then nobody rests. */
export function setSeatFinder<A>(fn: SeatFinder<A> | null): void {
  finder = fn as SeatFinder<never> | null;
}

export function seatFinder<A>(): SeatFinder<A> | null {
  return finder as SeatFinder<A> | null;
}

/** Forget every held spot and seat and the finder (a new scene, tests). */
export function resetAgentPlaces(): void {
  takenSpots.clear();
  takenSeats.clear();
  heldPlaces.clear();
  finder = null;
}
