// What the web view can carry to the shell: plain values nested not too
// deeply. A function or a Symbol is never delivered (the call would wait for
// good), and very deep nesting ends the web process while it copies the
// message, so both are refused before sending.

/** How deeply a call's arguments may nest objects and arrays. */
export const MAX_ARGUMENT_DEPTH = 100;

/** Why args cannot be sent, or null when they can. */
export function unsendable(args: unknown): string | null {
  const seen = new Set<object>();
  const stack: Array<[unknown, number]> = [[args, 0]];
  while (stack.length > 0) {
    const [value, depth] = stack.pop() as [unknown, number];
    if (typeof value === 'function' || typeof value === 'symbol') {
      return 'the arguments hold a function or a Symbol, which cannot be sent to the shell';
    }
    if (typeof value !== 'object' || value === null || seen.has(value)) continue;
    if (depth >= MAX_ARGUMENT_DEPTH) {
      return `the arguments are nested too deeply (over ${MAX_ARGUMENT_DEPTH} levels)`;
    }
    seen.add(value);
    for (const inner of Object.values(value)) stack.push([inner, depth + 1]);
  }
  return null;
}
