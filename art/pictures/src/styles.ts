// The two looks' ways of painting a flat picture. Every drawing is made of
// shapes in a 100 × 100 box handed to a Pen; the look decides how a shape is
// painted: soft clay as matte, rounded, gently shaded forms without outlines,
// the storybook village as flat painted colour with a brush texture and a
// dark ink line. One set of drawings thus gives one visual language per look.
import type { SKRSContext2D } from '@napi-rs/canvas';
import { Path2D } from '@napi-rs/canvas';

export type LookId = 'soft-clay' | 'village';

/** Named colours of a look. */
export type Role =
  | 'teal' | 'coral' | 'butter' | 'lilac' | 'sky' | 'leaf' | 'cream' | 'white' | 'ink' | 'wood' | 'red'
  | 'plum' | 'grey' | 'skin' | 'gold' | 'shell' | 'pink' | 'fur';

export const PALETTES: Record<LookId, Record<Role, string>> = {
  'soft-clay': {
    teal: '#4fa79e', coral: '#e8836b', butter: '#f3c35f', lilac: '#9d88d4', sky: '#6fa8de', leaf: '#7db36a',
    cream: '#fff3e3', white: '#fffdf8', ink: '#5b4a46', wood: '#c9966a', red: '#de5f55', plum: '#8c4a6e',
    grey: '#b9b0aa', skin: '#f0c3a2', gold: '#f0b443', shell: '#8fb86a', pink: '#f2a0b0', fur: '#dcc3ad',
  },
  village: {
    teal: '#2f8a7e', coral: '#d9603f', butter: '#eab431', lilac: '#7a5fa8', sky: '#3f7cb8', leaf: '#4f8a3a',
    cream: '#f7e8c6', white: '#fbf4e4', ink: '#3a281e', wood: '#b5743f', red: '#c2402f', plum: '#7a2f55',
    grey: '#9c9186', skin: '#eab48f', gold: '#e6a526', shell: '#6d9a40', pink: '#e48a98', fur: '#e2cdb6',
  },
};

export interface ShapeOptions {
  /** Paint without the look's outline (small details inside a shape). */
  flat?: boolean;
  /** Shape opacity. */
  alpha?: number;
}

/** Paints shapes given in the 100-unit box onto a canvas area. */
export interface Pen {
  readonly look: LookId;
  colour(role: Role): string;
  shape(path: Path2D, role: Role | string, opts?: ShapeOptions): void;
  line(path: Path2D, role: Role | string, width: number): void;
}

function hexToRgb(hex: string): [number, number, number] {
  const h = hex.replace('#', '');
  return [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)];
}

/** The colour mixed toward white (t > 0) or black (t < 0). */
export function shade(hex: string, t: number): string {
  const [r, g, b] = hexToRgb(hex);
  const to = t > 0 ? 255 : 0;
  const k = Math.abs(t);
  const mix = (c: number) => Math.round(c + (to - c) * k).toString(16).padStart(2, '0');
  return `#${mix(r)}${mix(g)}${mix(b)}`;
}

export function rgba(hex: string, a: number): string {
  const [r, g, b] = hexToRgb(hex);
  return `rgba(${r},${g},${b},${a})`;
}

/** A small fixed-seed random source, so every drawing comes out the same each time. */
export function seeded(seed: number): () => number {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s ^= s >>> 17;
    s ^= s << 5;
    return (s >>> 0) / 4294967296;
  };
}

function textSeed(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

/**
 * A pen over the box (x, y, size) of the context: unit u of the drawing is
 * size / 100 pixels. `name` seeds the village brush so each picture keeps its texture.
 */
export function makePen(ctx: SKRSContext2D, look: LookId, x: number, y: number, size: number, name: string): Pen {
  const palette = PALETTES[look];
  const u = size / 100;
  const colour = (role: Role | string) => (role in palette ? palette[role as Role] : role);
  const rand = seeded(textSeed(look + name));
  const place = () => ctx.setTransform(u, 0, 0, u, x, y);

  if (look === 'soft-clay') {
    return {
      look,
      colour,
      shape(path, role, opts = {}) {
        const base = colour(role);
        ctx.save();
        place();
        ctx.globalAlpha = opts.alpha ?? 1;
        if (!opts.flat) {
          // a soft contact shadow under each form
          ctx.shadowColor = 'rgba(92, 62, 48, 0.28)';
          ctx.shadowBlur = 3.2 * u;
          ctx.shadowOffsetY = 1.6 * u;
        }
        const g = ctx.createLinearGradient(0, 0, 0, 100);
        g.addColorStop(0, shade(base, 0.16));
        g.addColorStop(1, shade(base, -0.1));
        ctx.fillStyle = opts.flat ? base : g;
        ctx.fill(path);
        ctx.shadowColor = 'transparent';
        if (!opts.flat) {
          // a matte highlight from the top left, clipped to the form
          ctx.clip(path);
          ctx.globalCompositeOperation = 'source-atop';
          ctx.lineWidth = 2.4;
          ctx.strokeStyle = rgba(shade(base, -0.35), 0.22);
          ctx.translate(0.6, 1.2);
          ctx.stroke(path);
          ctx.translate(-1.8, -2.2);
          ctx.strokeStyle = 'rgba(255,255,255,0.45)';
          ctx.lineWidth = 1.8;
          ctx.stroke(path);
        }
        ctx.restore();
      },
      line(path, role, width) {
        ctx.save();
        place();
        ctx.lineCap = 'round';
        ctx.lineJoin = 'round';
        ctx.lineWidth = width;
        ctx.strokeStyle = colour(role);
        ctx.shadowColor = 'rgba(92, 62, 48, 0.2)';
        ctx.shadowBlur = 2 * u;
        ctx.shadowOffsetY = 1 * u;
        ctx.stroke(path);
        ctx.restore();
      },
    };
  }

  const ink = palette.ink;
  return {
    look,
    colour,
    shape(path, role, opts = {}) {
      const base = colour(role);
      ctx.save();
      place();
      ctx.globalAlpha = opts.alpha ?? 1;
      ctx.fillStyle = base;
      ctx.fill(path);
      // brush strokes of lighter and darker paint inside the shape
      ctx.save();
      ctx.clip(path);
      for (let i = 0; i < 22; i++) {
        const sx = rand() * 100;
        const sy = rand() * 100;
        ctx.strokeStyle = rgba(rand() < 0.5 ? shade(base, 0.25) : shade(base, -0.18), 0.35);
        ctx.lineWidth = 1.2 + rand() * 2.4;
        ctx.lineCap = 'round';
        ctx.beginPath();
        ctx.moveTo(sx, sy);
        ctx.quadraticCurveTo(sx + 6, sy - 3 + rand() * 6, sx + 10 + rand() * 12, sy + rand() * 4 - 2);
        ctx.stroke();
      }
      // a painted shadow along the lower edge
      ctx.translate(1.2, 2.2);
      ctx.lineWidth = 4;
      ctx.strokeStyle = rgba(shade(base, -0.4), 0.35);
      ctx.stroke(path);
      ctx.restore();
      if (!opts.flat) {
        ctx.lineJoin = 'round';
        ctx.lineCap = 'round';
        ctx.lineWidth = 3.2;
        ctx.strokeStyle = ink;
        ctx.stroke(path);
      }
      ctx.restore();
    },
    line(path, role, width) {
      ctx.save();
      place();
      ctx.lineCap = 'round';
      ctx.lineJoin = 'round';
      const c = colour(role);
      if (c !== ink) {
        ctx.lineWidth = width + 3.2;
        ctx.strokeStyle = ink;
        ctx.stroke(path);
      }
      ctx.lineWidth = width;
      ctx.strokeStyle = c;
      ctx.stroke(path);
      ctx.restore();
    },
  };
}

/* Path helpers in the 100-unit box. */

export function rr(x: number, y: number, w: number, h: number, r: number): Path2D {
  const p = new Path2D();
  p.roundRect(x, y, w, h, r);
  return p;
}

export function circle(cx: number, cy: number, r: number): Path2D {
  const p = new Path2D();
  p.arc(cx, cy, r, 0, Math.PI * 2);
  p.closePath();
  return p;
}

export function ellipse(cx: number, cy: number, rx: number, ry: number, rot = 0): Path2D {
  const p = new Path2D();
  p.ellipse(cx, cy, rx, ry, rot, 0, Math.PI * 2);
  p.closePath();
  return p;
}

export function poly(points: number[], closed = true): Path2D {
  const p = new Path2D();
  p.moveTo(points[0], points[1]);
  for (let i = 2; i < points.length; i += 2) p.lineTo(points[i], points[i + 1]);
  if (closed) p.closePath();
  return p;
}

export function svg(d: string): Path2D {
  return new Path2D(d);
}
