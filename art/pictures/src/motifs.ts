// The things the pictures are made of (a cart, a bag, a magnifier, a door …),
// each drawn with a Pen in the 100-unit box, placed by an offset and a scale
// so that one motif serves a full picture and a small badge alike.
import { Path2D } from '@napi-rs/canvas';
import { circle, ellipse, poly, rr, svg, type Pen, type Role } from './styles';

/** Draws with a pen moved by (dx, dy) and scaled by s about the box's origin. */
export function placed(p: Pen, dx: number, dy: number, s: number): Pen {
  const move = (path: Path2D) => {
    const out = new Path2D();
    out.addPath(path, { a: s, b: 0, c: 0, d: s, e: dx, f: dy });
    return out;
  };
  return {
    look: p.look,
    colour: (r) => p.colour(r),
    shape: (path, role, opts) => p.shape(move(path), role, opts),
    line: (path, role, w) => p.line(move(path), role, w * s),
  };
}

export function cart(p: Pen, body: Role = 'teal', full = false): void {
  p.line(svg('M8 24 L19 24 L30 66 L74 66'), 'ink', 5);
  if (full) {
    p.shape(circle(38, 30, 9), 'coral');
    p.shape(rr(50, 18, 16, 20, 3), 'butter');
  }
  p.shape(poly([20, 32, 86, 32, 78, 60, 28, 60]), body);
  p.line(svg('M40 38 L42 54 M54 38 L54 54 M68 38 L66 54'), 'white', 3);
  p.shape(circle(36, 78, 7), 'ink');
  p.shape(circle(70, 78, 7), 'ink');
}

export function bag(p: Pen, body: Role = 'coral'): void {
  p.line(svg('M36 40 C36 18 64 18 64 40'), 'ink', 5);
  p.shape(svg('M22 36 L78 36 L84 88 L16 88 Z'), body);
  p.line(svg('M36 46 C36 58 64 58 64 46'), 'white', 3);
}

export function magnifier(p: Pen, rim: Role = 'lilac'): void {
  p.line(svg('M60 60 L84 84'), 'wood', 11);
  p.shape(circle(42, 42, 27), rim);
  p.shape(circle(42, 42, 18), 'cream');
  p.shape(ellipse(35, 34, 6, 4, -0.6), 'white', { flat: true, alpha: 0.9 });
}

export function heart(p: Pen, body: Role = 'coral'): void {
  p.shape(svg('M50 86 C22 66 10 50 14 34 C18 18 40 14 50 32 C60 14 82 18 86 34 C90 50 78 66 50 86 Z'), body);
  p.shape(ellipse(30, 34, 7, 5, -0.7), 'white', { flat: true, alpha: 0.6 });
}

export function door(p: Pen, open: 'in' | 'out'): void {
  p.shape(rr(24, 12, 46, 80, 4), 'wood');
  p.shape(rr(30, 18, 34, 74, 2), 'ink', { flat: true, alpha: 0.9 });
  const leaf = open === 'in' ? poly([30, 18, 50, 24, 50, 86, 30, 92]) : poly([64, 18, 46, 24, 46, 86, 64, 92]);
  p.shape(leaf, 'butter');
  p.shape(circle(open === 'in' ? 45 : 51, 56, 2.6), 'ink', { flat: true });
  p.shape(rr(18, 88, 58, 6, 3), 'grey');
}

/** A fat arrow pointing right, from (x, y) with length l. */
export function arrow(p: Pen, x: number, y: number, l: number, role: Role, turn = 0): void {
  const t = l / 40;
  const pts = [0, -6, 22, -6, 22, -16, 40, 0, 22, 16, 22, 6, 0, 6];
  const c = Math.cos(turn);
  const s = Math.sin(turn);
  const out: number[] = [];
  for (let i = 0; i < pts.length; i += 2) {
    const px = pts[i] * t;
    const py = pts[i + 1] * t;
    out.push(x + px * c - py * s, y + px * s + py * c);
  }
  p.shape(poly(out), role);
}

export function page(p: Pen, x = 22, y = 12, w = 52, h = 72, role: Role = 'white'): void {
  p.shape(svg(`M${x} ${y} L${x + w - 16} ${y} L${x + w} ${y + 16} L${x + w} ${y + h} L${x} ${y + h} Z`), role);
  p.shape(svg(`M${x + w - 16} ${y} L${x + w - 16} ${y + 16} L${x + w} ${y + 16} Z`), 'grey', { flat: true });
}

export function lines(p: Pen, x: number, y: number, w: number, n: number, gap = 10, role: Role = 'grey'): void {
  let d = '';
  for (let i = 0; i < n; i++) d += `M${x} ${y + i * gap} L${x + (i === n - 1 ? w * 0.6 : w)} ${y + i * gap} `;
  p.line(svg(d), role, 4);
}

export function funnel(p: Pen, role: Role = 'sky'): void {
  p.shape(svg('M14 18 L86 18 L58 52 L58 80 L42 90 L42 52 Z'), role);
  p.shape(rr(14, 14, 72, 9, 4), role);
}

export function tag(p: Pen, role: Role = 'butter', x = 0, y = 0): void {
  p.shape(svg(`M${x + 18} ${y + 22} L${x + 52} ${y + 22} L${x + 86} ${y + 56} L${x + 56} ${y + 86} L${x + 18} ${y + 52} Z`), role);
  p.shape(circle(x + 32, y + 36, 5), 'cream');
}

export function parcel(p: Pen, role: Role = 'wood'): void {
  p.shape(svg('M14 36 L50 22 L86 36 L86 74 L50 90 L14 74 Z'), role);
  p.shape(svg('M14 36 L50 50 L86 36 L50 22 Z'), 'butter', { flat: p.look === 'soft-clay' });
  p.line(svg('M50 50 L50 90'), 'ink', 2.5);
  p.line(svg('M32 29 L68 43'), 'cream', 4);
}

export function person(p: Pen, x: number, y: number, s: number, body: Role, skin: Role = 'skin'): void {
  const q = placed(p, x, y, s);
  q.shape(svg('M18 100 C18 70 32 60 50 60 C68 60 82 70 82 100 Z'), body);
  q.shape(circle(50, 36, 20), skin);
  q.shape(svg('M30 34 C30 14 70 12 70 32 C62 24 44 22 30 34 Z'), 'ink', { flat: true, alpha: 0.85 });
}

export function star(p: Pen, cx: number, cy: number, r: number, role: Role = 'gold'): void {
  const pts: number[] = [];
  for (let i = 0; i < 10; i++) {
    const a = -Math.PI / 2 + (i * Math.PI) / 5;
    const rad = i % 2 === 0 ? r : r * 0.48;
    pts.push(cx + Math.cos(a) * rad, cy + Math.sin(a) * rad);
  }
  p.shape(poly(pts), role);
}

export type BadgeSign = 'plus' | 'minus' | 'x' | 'check' | 'bang' | 'percent' | 'up' | 'bolt' | 'q';

/** A round badge with a sign, centred at (cx, cy). */
export function badge(p: Pen, cx: number, cy: number, r: number, role: Role, sign: BadgeSign): void {
  p.shape(circle(cx, cy, r), role);
  const k = r / 14;
  const at = (d: string) => placed(p, cx - 14 * k, cy - 14 * k, k);
  const q = at('');
  const w = 4.4;
  switch (sign) {
    case 'plus': q.line(svg('M14 7 L14 21 M7 14 L21 14'), 'white', w); break;
    case 'minus': q.line(svg('M7 14 L21 14'), 'white', w); break;
    case 'x': q.line(svg('M9 9 L19 19 M19 9 L9 19'), 'white', w); break;
    case 'check': q.line(svg('M7.5 14.5 L12 19 L20.5 9.5'), 'white', w); break;
    case 'bang': q.line(svg('M14 7 L14 15'), 'white', w); q.shape(circle(14, 21, 2.4), 'white', { flat: true }); break;
    case 'percent':
      q.line(svg('M19 8 L9 20'), 'white', 3);
      q.shape(circle(9.5, 9.5, 3), 'white', { flat: true });
      q.shape(circle(18.5, 18.5, 3), 'white', { flat: true });
      break;
    case 'up': q.line(svg('M14 21 L14 8 M8.5 13 L14 7.5 L19.5 13'), 'white', w); break;
    case 'bolt': q.shape(poly([16, 5, 8, 16, 13.5, 16, 11, 23, 20, 11, 14.5, 11]), 'white', { flat: true }); break;
    case 'q':
      q.line(svg('M10 11 C10 5 19 5 19 11 C19 15 14 15 14 18'), 'white', 3.6);
      q.shape(circle(14, 22.5, 2.2), 'white', { flat: true });
      break;
  }
}

export function bell(p: Pen, role: Role = 'butter'): void {
  p.shape(svg('M50 14 C30 14 26 34 26 50 C26 62 20 68 14 74 L86 74 C80 68 74 62 74 50 C74 34 70 14 50 14 Z'), role);
  p.shape(circle(50, 82, 8), 'wood');
  p.shape(circle(50, 12, 4.5), role);
}

export function creditCard(p: Pen): void {
  p.shape(rr(10, 24, 80, 54, 8), 'sky');
  p.shape(rr(10, 34, 80, 10, 0), 'ink', { flat: true, alpha: 0.75 });
  p.shape(rr(18, 52, 16, 12, 3), 'gold');
  p.line(svg('M44 62 L74 62'), 'white', 4);
}

export function coin(p: Pen, cx: number, cy: number, r: number): void {
  p.shape(circle(cx, cy, r), 'gold');
  p.shape(circle(cx, cy, r * 0.72), 'butter', { flat: true });
  const k = r / 20;
  placed(p, cx - 20 * k, cy - 20 * k, k).line(svg('M26 13 C22 10 13 10 13 16 C13 22 27 19 27 25 C27 31 17 31 13 27 M20 8 L20 32'), 'wood', 3.4);
}

export function gift(p: Pen, x: number, y: number, s: number, box: Role, ribbon: Role): void {
  const q = placed(p, x, y, s);
  q.shape(rr(16, 40, 68, 48, 5), box);
  q.shape(rr(10, 30, 80, 16, 5), box);
  q.shape(rr(44, 30, 12, 58, 0), ribbon, { flat: true });
  q.shape(svg('M50 30 C40 10 22 16 30 28 Z'), ribbon);
  q.shape(svg('M50 30 C60 10 78 16 70 28 Z'), ribbon);
}

export function eye(p: Pen): void {
  p.shape(svg('M6 50 C24 22 76 22 94 50 C76 78 24 78 6 50 Z'), 'white');
  p.shape(circle(50, 50, 17), 'sky');
  p.shape(circle(50, 50, 8), 'ink', { flat: true });
  p.shape(circle(45, 44, 3.4), 'white', { flat: true });
}

export function screen(p: Pen): void {
  p.shape(rr(8, 18, 84, 58, 8), 'ink');
  p.shape(rr(14, 24, 72, 46, 4), 'sky', { flat: true });
  p.shape(poly([42, 34, 42, 60, 64, 47]), 'white');
  p.shape(rr(36, 80, 28, 7, 3.5), 'grey');
}

export function house(p: Pen): void {
  p.shape(rr(22, 44, 56, 44, 3), 'cream');
  p.shape(poly([10, 50, 50, 14, 90, 50]), 'coral');
  p.shape(rr(42, 60, 16, 28, 2), 'wood');
  p.shape(rr(62, 24, 10, 18, 1), 'wood');
}

export function megaphone(p: Pen): void {
  p.shape(svg('M20 40 L62 18 L62 82 L20 60 Z'), 'coral');
  p.shape(rr(10, 38, 14, 24, 4), 'sky');
  p.shape(svg('M28 60 L36 86 L48 84 L42 64 Z'), 'grey');
  p.line(svg('M74 34 L86 28 M76 50 L90 50 M74 66 L86 72'), 'butter', 5);
}

export function trophy(p: Pen): void {
  p.line(svg('M30 28 C12 28 14 52 34 52 M70 28 C88 28 86 52 66 52'), 'gold', 6);
  p.shape(svg('M28 16 L72 16 L70 40 C68 56 60 62 50 62 C40 62 32 56 30 40 Z'), 'gold');
  p.shape(rr(44, 60, 12, 14, 2), 'gold');
  p.shape(rr(30, 74, 40, 12, 4), 'wood');
  star(p, 50, 36, 11, 'white');
}

export function brokenLink(p: Pen): void {
  p.shape(svg('M14 54 L34 34 C40 28 50 28 56 34 L50 40 C47 37 43 37 40 40 L22 58 C19 61 19 65 22 68 C25 71 29 71 32 68 L38 62 L44 68 L38 74 C32 80 22 80 16 74 C10 68 8 60 14 54 Z'), 'sky');
  p.shape(svg('M86 46 L66 66 C60 72 50 72 44 66 L50 60 C53 63 57 63 60 60 L78 42 C81 39 81 35 78 32 C75 29 71 29 68 32 L62 38 L56 32 L62 26 C68 20 78 20 84 26 C90 32 92 40 86 46 Z'), 'sky');
  p.line(svg('M56 12 L58 22 M72 14 L66 24 M28 88 L34 78 M44 90 L42 80'), 'coral', 4);
}

export function hanger(p: Pen): void {
  p.line(svg('M50 30 C50 24 56 22 56 16 C56 10 44 10 44 16'), 'ink', 4.5);
  p.shape(svg('M50 30 L88 58 C92 61 90 66 86 66 L14 66 C10 66 8 61 12 58 Z'), 'wood');
  p.shape(rr(20, 56, 60, 4, 2), 'ink', { flat: true, alpha: 0.3 });
}

export function sizeTag(p: Pen): void {
  p.shape(rr(38, 58, 40, 30, 6), 'butter');
  p.line(svg('M46 66 L70 66 M46 76 L62 76'), 'ink', 4);
}

export function ruler(p: Pen): void {
  p.shape(rr(8, 66, 84, 22, 4), 'butter');
  let d = '';
  for (let i = 0; i < 8; i++) d += `M${16 + i * 10} 66 L${16 + i * 10} ${i % 2 ? 74 : 79} `;
  p.line(svg(d), 'ink', 2.5);
}

export function swatches(p: Pen): void {
  p.shape(rr(14, 20, 30, 62, 8), 'coral');
  p.shape(rr(36, 14, 30, 62, 8), 'butter');
  p.shape(rr(58, 20, 30, 62, 8), 'teal');
  for (const [x, y] of [[29, 70], [51, 64], [73, 70]]) p.shape(circle(x, y, 4.5), 'white', { flat: true });
}

export function cursor(p: Pen, x = 0, y = 0, role: Role = 'white'): void {
  placed(p, x, y, 1).shape(svg('M30 22 L30 82 L44 68 L54 90 L64 86 L54 64 L74 64 Z'), role);
}

export function clickBurst(p: Pen, cx: number, cy: number, role: Role): void {
  const d = [0, 1, 2, 3, 4].map((i) => {
    const a = -Math.PI * 0.95 + i * (Math.PI * 0.3);
    return `M${cx + Math.cos(a) * 10} ${cy + Math.sin(a) * 10} L${cx + Math.cos(a) * 20} ${cy + Math.sin(a) * 20}`;
  }).join(' ');
  p.line(svg(d), role, 5);
}

export function phone(p: Pen): void {
  p.shape(rr(26, 8, 48, 84, 10), 'ink');
  p.shape(rr(31, 16, 38, 64, 4), 'cream', { flat: true });
  lines(p, 37, 26, 26, 3, 9, 'grey');
  p.shape(rr(44, 84, 12, 3, 1.5), 'grey', { flat: true });
}

export function cards(p: Pen): void {
  p.shape(rr(12, 14, 34, 34, 7), 'coral');
  p.shape(rr(54, 14, 34, 34, 7), 'butter');
  p.shape(rr(12, 56, 34, 34, 7), 'teal');
  p.shape(rr(54, 56, 34, 34, 7), 'lilac');
}

export function soldOutBox(p: Pen): void {
  p.shape(svg('M12 40 L88 40 L80 88 L20 88 Z'), 'wood');
  p.shape(svg('M12 40 L30 24 L70 24 L88 40 Z'), 'butter');
  p.shape(rr(20, 50, 60, 14, 3), 'red');
  p.line(svg('M30 57 L70 57'), 'white', 4);
}

export function sparkle(p: Pen, cx: number, cy: number, r: number, role: Role): void {
  p.shape(svg(`M${cx} ${cy - r} C${cx + r * 0.15} ${cy - r * 0.15} ${cx + r * 0.15} ${cy - r * 0.15} ${cx + r} ${cy} C${cx + r * 0.15} ${cy + r * 0.15} ${cx + r * 0.15} ${cy + r * 0.15} ${cx} ${cy + r} C${cx - r * 0.15} ${cy + r * 0.15} ${cx - r * 0.15} ${cy + r * 0.15} ${cx - r} ${cy} C${cx - r * 0.15} ${cy - r * 0.15} ${cx - r * 0.15} ${cy - r * 0.15} ${cx} ${cy - r} Z`), role);
}

export function circleArrows(p: Pen, role: Role): void {
  p.line(svg('M78 40 C70 20 44 14 28 28 C20 35 17 44 18 52'), role, 10);
  p.line(svg('M22 60 C30 80 56 86 72 72 C80 65 83 56 82 48'), role, 10);
  p.shape(poly([66, 38, 90, 46, 86, 22]), role);
  p.shape(poly([34, 62, 10, 54, 14, 78]), role);
}

export function drawer(p: Pen): void {
  p.shape(rr(10, 14, 80, 72, 8), 'white');
  p.shape(rr(52, 14, 38, 72, 8), 'teal');
  lines(p, 18, 30, 26, 4, 12, 'grey');
}
