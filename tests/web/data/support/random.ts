// A seeded random source (mulberry32) and counting ids, for repeatable stories.
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function countingIds(): () => string {
  let n = 0;
  return () => `00000000-0000-4000-8000-${String(++n).padStart(12, '0')}`;
}

/** A random source that answers the given draws first, then `rest`. */
export function scripted(draws: number[], rest: () => number = () => 0.99): () => number {
  return () => (draws.length > 0 ? (draws.shift() as number) : rest());
}
