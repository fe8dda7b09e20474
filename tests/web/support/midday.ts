// A quiet hour for the tests whose page reads the wall clock: noon of the day
// the test runs, so no store day ends while it runs.

/** Noon (UTC) of the day the test runs: hours away from any store day's end, in the zones the tests use. */
export function middayToday(now = Date.now()): number {
  const d = new Date(now);
  return Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), 12);
}
