// Places shared by every agent at once: the station, counter-line and window
// spots held, the seats in use, and the seat finder the crowd rules register.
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
  finder = null;
}
