// Park–Miller minimal standard generator: the same pictures on every start.
// The product stays below 2^46, so doubles keep it exact.

const MODULUS = 2147483647;
const MULTIPLIER = 16807;

/** A draw function giving values in [0, 1) from the seed. */
export function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * MULTIPLIER) % MODULUS;
    return (state - 1) / (MODULUS - 1);
  };
}
