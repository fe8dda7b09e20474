// Where things stand on the street of stores: s runs along the street, t
// across it toward the road. The street follows a circle of radius 40 whose
// centre lies on the camera's side, so both ends come toward the viewer.

export const STREET_RADIUS = 40;

/** The scene point of (s, t) for a street laid out from (cx, cz), and the yaw that faces the road there. */
export function streetAt(cx: number, cz: number, s: number, t: number): { x: number; z: number; yaw: number } {
  const R = STREET_RADIUS;
  return {
    x: cx + R - (R - t) * Math.cos(s / R),
    z: cz + (R - t) * Math.sin(s / R),
    yaw: Math.PI / 2 + s / R,
  };
}

/** House models for the stores in order: all different when they can be, else never two neighbours alike. */
export function assignHouseModels(ids: readonly string[], m: number): number[] {
  if (m < 1) return [];
  const out: number[] = [];
  const distinct = ids.length <= m;
  for (const id of ids) {
    let k = hashText(id) % m;
    for (let step = 0; step < m - 1; step++) {
      const clash = distinct ? out.includes(k) : out.length > 0 && out[out.length - 1] === k;
      if (!clash) break;
      k = (k + 1) % m;
    }
    out.push(k);
  }
  return out;
}

/** A text's hash over its UTF-16 units: h × 31 + unit, mod 2^32, from 0. */
export function hashText(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) >>> 0;
  return h;
}
