// The start's and each build's moments on the page's performance timeline
// (names starting "pf:"), where the benches read them. Only a record: nothing
// on the page reads it back, and where the timeline is missing nothing is kept.
type Timeline = {
  now(): number;
  mark(name: string): unknown;
  measure(name: string, options: { start: number; end: number }): unknown;
};

function timeline(): Timeline | null {
  const p = (globalThis as { performance?: Partial<Timeline> }).performance;
  return p && typeof p.mark === 'function' && typeof p.measure === 'function' && typeof p.now === 'function' ? (p as Timeline) : null;
}

/** Notes a moment of the start or of a build. */
export function markMoment(name: string): void {
  try {
    timeline()?.mark(`pf:${name}`);
  } catch {
    // a full or refused timeline loses the moment, nothing else
  }
}

/** The timeline's clock, for `noteSpan` (0 without a timeline). */
export function momentNow(): number {
  return timeline()?.now() ?? 0;
}

/** Notes a stretch of work that began at `start` (a `momentNow`) and ends now. */
export function noteSpan(name: string, start: number): void {
  const t = timeline();
  if (!t) return;
  try {
    t.measure(`pf:${name}`, { start, end: t.now() });
  } catch {
    // as above
  }
}
