// The drawings of the 38 activities, the four counts, the turtle and the
// rabbit. A picture of an activity sits on its kind's tile (a soft clay
// square, a painted wooden disc) so that it still reads as a coloured spot
// with one bold sign at bubble size.
import type { SKRSContext2D } from '@napi-rs/canvas';
import {
  arrow, badge, bag, bell, brokenLink, cards, cart, circleArrows, clickBurst, coin, creditCard, cursor, door, drawer,
  eye, funnel, gift, hanger, heart, house, lines, magnifier, megaphone, page, parcel, person, phone, placed, ruler,
  screen, sizeTag, soldOutBox, sparkle, star, swatches, tag, trophy,
} from './motifs';
import { circle, ellipse, makePen, rgba, rr, shade, svg, type LookId, type Pen, type Role } from './styles';

export type Kind = 'order' | 'cart' | 'problem' | 'visit' | 'browse';

const KIND_TILES: Record<Kind, Role> = { order: 'leaf', cart: 'teal', problem: 'coral', visit: 'sky', browse: 'lilac' };

/** The kind of each activity (the panels colour and filter by it too). */
export function kindOf(activity: string): Kind {
  if (activity === 'order') return 'order';
  if (['add_to_cart', 'cart_drawer', 'cart_page', 'cart_offer', 'checkout', 'wishlist', 'wishlist_remove', 'remove_from_cart'].includes(activity)) return 'cart';
  if (['not_found', 'rage_click', 'no_results', 'sold_out'].includes(activity)) return 'problem';
  if (activity === 'enter' || activity === 'leave') return 'visit';
  return 'browse';
}

type Drawing = (p: Pen) => void;

/*
 * Pairs of activities that the shop tells apart by their words only share one
 * soft-clay picture; the village drawings add the second one's own sign.
 */
const SHARED: Record<string, Drawing> = {
  search: (p) => magnifier(p),
  option: (p) => {
    hanger(p);
    sizeTag(p);
  },
  filter: (p) => {
    funnel(p);
  },
  wishlist: (p) => heart(p),
  next_page: (p) => {
    page(p, 16, 10, 52, 72);
    lines(p, 24, 38, 30, 3, 11);
    arrow(p, 50, 70, 40, 'teal');
  },
  product_click: (p) => {
    tag(p, 'butter', -6, -8);
    cursor(p, 14, 8, 'white');
    clickBurst(p, 42, 28, 'coral');
  },
  cart_page: (p) => cart(p, 'teal', true),
};

const OWN: Record<string, Drawing> = {
  enter: (p) => {
    door(p, 'in');
    arrow(p, 50, 54, 40, 'leaf', Math.PI);
  },
  leave: (p) => {
    door(p, 'out');
    arrow(p, 54, 54, 40, 'coral');
  },
  homepage: (p) => house(p),
  collection: (p) => cards(p),
  scroll: (p) => {
    phone(p);
    arrow(p, 86, 46, 36, 'teal', Math.PI / 2);
  },
  variant_preview: (p) => swatches(p),
  product_view: (p) => {
    tag(p, 'butter', -8, -10);
    placed(p, 34, 36, 0.6).shape(svg('M6 50 C24 22 76 22 94 50 C76 78 24 78 6 50 Z'), 'white');
    placed(p, 34, 36, 0.6).shape(circle(50, 50, 17), 'sky');
    placed(p, 34, 36, 0.6).shape(circle(50, 50, 8), 'ink', { flat: true });
  },
  video: (p) => screen(p),
  sold_out: (p) => soldOutBox(p),
  instant_search: (p) => {
    magnifier(p);
    badge(p, 74, 24, 16, 'butter', 'bolt');
  },
  no_results: (p) => {
    magnifier(p, 'grey');
    badge(p, 72, 26, 16, 'red', 'x');
  },
  filter_remove: (p) => {
    funnel(p, 'grey');
    badge(p, 74, 70, 16, 'red', 'x');
  },
  reload: (p) => circleArrows(p, 'teal'),
  not_found: (p) => brokenLink(p),
  best_sellers: (p) => trophy(p),
  recommendation: (p) => {
    p.shape(svg('M14 20 C14 14 18 10 24 10 L76 10 C82 10 86 14 86 20 L86 60 C86 66 82 70 76 70 L44 70 L26 88 L28 70 L24 70 C18 70 14 66 14 60 Z'), 'white');
    star(p, 50, 40, 22, 'gold');
  },
  bundle: (p) => {
    gift(p, 2, 22, 0.66, 'teal', 'coral');
    gift(p, 34, 6, 0.64, 'butter', 'lilac');
  },
  upsell: (p) => {
    tag(p, 'butter', -4, -4);
    badge(p, 72, 26, 17, 'leaf', 'up');
  },
  promotion: (p) => megaphone(p),
  back_in_stock: (p) => {
    parcel(p);
    placed(p, 54, 0, 0.46).shape(svg('M50 14 C30 14 26 34 26 50 C26 62 20 68 14 74 L86 74 C80 68 74 62 74 50 C74 34 70 14 50 14 Z'), 'butter');
    placed(p, 54, 0, 0.46).shape(circle(50, 82, 8), 'wood');
  },
  add_to_cart: (p) => {
    cart(p, 'teal');
    badge(p, 72, 20, 16, 'leaf', 'plus');
  },
  cart_drawer: (p) => {
    drawer(p);
    cart(placed(p, 50, 30, 0.42), 'white');
  },
  cart_offer: (p) => {
    cart(p, 'teal');
    badge(p, 72, 20, 16, 'coral', 'percent');
  },
  checkout: (p) => creditCard(p),
  order: (p) => {
    bag(p, 'coral');
    badge(p, 70, 70, 17, 'leaf', 'check');
  },
};

/** Village drawings of the pairs' second members and of the reload picture. */
const VILLAGE_OWN: Record<string, Drawing> = {
  search_results: (p) => {
    page(p, 8, 8, 50, 64);
    lines(p, 16, 30, 28, 3, 11);
    placed(p, 34, 32, 0.66).line(svg('M60 60 L84 84'), 'wood', 11);
    placed(p, 34, 32, 0.66).shape(circle(42, 42, 27), 'lilac');
    placed(p, 34, 32, 0.66).shape(circle(42, 42, 18), 'cream');
  },
  size_guide: (p) => {
    hanger(p);
    ruler(p);
  },
  sort_change: (p) => {
    lines(p, 12, 24, 40, 4, 16, 'sky');
    arrow(p, 76, 12, 36, 'teal', Math.PI / 2);
    arrow(p, 66, 88, 36, 'coral', -Math.PI / 2);
  },
  wishlist_remove: (p) => {
    heart(p, 'pink');
    badge(p, 74, 72, 16, 'red', 'minus');
  },
  rage_click: (p) => {
    cursor(p, 6, 6, 'white');
    clickBurst(p, 34, 26, 'red');
    badge(p, 74, 70, 16, 'red', 'bang');
  },
  remove_from_cart: (p) => {
    cart(p, 'teal');
    badge(p, 72, 20, 16, 'red', 'minus');
  },
};

/** The soft-clay picture of each pair's second member is the first one's. */
export const SOFT_CLAY_SAME: Readonly<Record<string, string>> = Object.freeze({
  search_results: 'search',
  size_guide: 'option',
  sort_change: 'filter',
  wishlist_remove: 'wishlist',
  reload: 'next_page',
  rage_click: 'product_click',
  remove_from_cart: 'cart_page',
});

function drawingOf(look: LookId, name: string): Drawing {
  if (look === 'village' && VILLAGE_OWN[name]) return VILLAGE_OWN[name];
  const d = SHARED[name] ?? OWN[name];
  if (!d) throw new Error(`no drawing for the activity ${name}`);
  return d;
}

/** The kind's tile: a rounded clay square, or a painted wooden disc. */
function tile(ctx: SKRSContext2D, look: LookId, kind: Kind, size: number, name: string): void {
  const p = makePen(ctx, look, 0, 0, size, name + ':tile');
  const tint = p.colour(KIND_TILES[kind]);
  ctx.save();
  ctx.setTransform(size / 100, 0, 0, size / 100, 0, 0);
  if (look === 'soft-clay') {
    ctx.shadowColor = 'rgba(92, 62, 48, 0.3)';
    ctx.shadowBlur = 4 * (size / 100);
    ctx.shadowOffsetY = 2 * (size / 100);
    const g = ctx.createLinearGradient(0, 6, 0, 92);
    g.addColorStop(0, shade(tint, 0.72));
    g.addColorStop(1, shade(tint, 0.5));
    ctx.fillStyle = g;
    ctx.fill(rr(6, 5, 88, 88, 28));
    ctx.shadowColor = 'transparent';
    ctx.lineWidth = 1.6;
    ctx.strokeStyle = 'rgba(255,255,255,0.7)';
    ctx.stroke(rr(7.5, 6.2, 85, 85, 26.5));
  } else {
    ctx.restore();
    p.shape(circle(50, 50, 46), 'wood');
    p.shape(circle(50, 50, 38), shade(tint, 0.55), { flat: true });
    ctx.save();
    ctx.setTransform(size / 100, 0, 0, size / 100, 0, 0);
    ctx.lineWidth = 2.2;
    ctx.strokeStyle = rgba(p.colour('ink'), 0.8);
    ctx.stroke(circle(50, 50, 38));
  }
  ctx.restore();
}

/** Paints one activity picture on a square canvas of the given size. */
export function paintActivity(ctx: SKRSContext2D, look: LookId, name: string, size: number): void {
  tile(ctx, look, kindOf(name), size, name);
  const inset = look === 'soft-clay' ? 0.17 : 0.2;
  const pen = makePen(ctx, look, size * inset, size * inset, size * (1 - 2 * inset), name);
  drawingOf(look, name)(pen);
}

/* The counts, the turtle and the rabbit: objects without a tile, fitted to their own frames. */

const COUNTS: Record<string, { box: [number, number]; draw: Drawing }> = {
  'stat-visitors': {
    box: [134, 100],
    draw: (p) => {
      person(p, 44, 10, 0.9, 'lilac');
      person(p, 0, 18, 0.86, 'teal');
    },
  },
  'stat-carts': { box: [115, 100], draw: (p) => cart(p, 'teal', true) },
  'stat-orders': {
    box: [105, 100],
    draw: (p) => {
      bag(p, 'coral');
      badge(p, 72, 72, 16, 'leaf', 'check');
    },
  },
  'stat-revenue': {
    box: [100, 100],
    draw: (p) => {
      p.shape(ellipse(42, 80, 30, 10), 'gold');
      p.shape(ellipse(42, 70, 30, 10), 'gold');
      p.shape(ellipse(42, 60, 30, 10), 'gold');
      p.shape(ellipse(42, 50, 30, 10), 'butter');
      coin(p, 66, 38, 24);
      sparkle(p, 22, 20, 10, 'white');
    },
  },
  turtle: {
    box: [164, 100],
    draw: (p) => {
      p.shape(svg('M74 58 C80 44 94 44 98 54 C100 62 92 68 82 66 Z'), 'shell');
      p.shape(rr(20, 62, 12, 22, 6), 'shell');
      p.shape(rr(56, 62, 12, 22, 6), 'shell');
      p.shape(svg('M8 66 C10 30 30 16 44 16 C60 16 80 30 80 66 Z'), 'leaf');
      p.line(svg('M24 40 L44 30 L64 40 M44 30 L44 16 M24 40 L28 64 M64 40 L62 64 M28 54 L62 54'), shade(p.colour('leaf'), -0.3), 3);
      p.shape(rr(4, 60, 82, 8, 4), 'wood');
      p.shape(circle(90, 53, 2.4), 'ink', { flat: true });
    },
  },
  rabbit: {
    box: [90, 100],
    draw: (p) => {
      p.shape(ellipse(34, 24, 8, 22, -0.18), 'fur');
      p.shape(ellipse(58, 24, 8, 22, 0.18), 'fur');
      p.shape(ellipse(34, 26, 3.6, 15, -0.18), 'pink', { flat: true });
      p.shape(ellipse(58, 26, 3.6, 15, 0.18), 'pink', { flat: true });
      p.shape(ellipse(48, 76, 30, 22), 'fur');
      p.shape(circle(46, 54, 20), 'fur');
      p.shape(circle(80, 84, 7), 'white');
      p.shape(circle(39, 50, 2.6), 'ink', { flat: true });
      p.shape(circle(53, 50, 2.6), 'ink', { flat: true });
      p.shape(ellipse(46, 59, 3.2, 2.4), 'pink', { flat: true });
      p.line(svg('M20 94 L36 94 M56 94 L72 94'), 'grey', 5);
    },
  },
};

export const COUNT_NAMES = Object.keys(COUNTS);

/** Paints a count, turtle or rabbit picture, kept whole and centred in a w × h frame. */
export function paintObject(ctx: SKRSContext2D, look: LookId, name: string, w: number, h: number): void {
  const drawing = COUNTS[name];
  if (!drawing) throw new Error(`no drawing for ${name}`);
  const [bw, bh] = drawing.box;
  const margin = 0.05;
  const scale = Math.min((w * (1 - 2 * margin)) / bw, (h * (1 - 2 * margin)) / bh);
  const size = 100 * scale;
  const x = (w - bw * scale) / 2;
  const y = (h - bh * scale) / 2;
  drawing.draw(makePen(ctx, look, x, y, size, name));
}

/** The update picture (and the village reload): two arrows chasing round, on a village disc. */
export function paintReloadDisc(ctx: SKRSContext2D, size: number): void {
  tile(ctx, 'village', 'browse', size, 'reload');
  circleArrows(makePen(ctx, 'village', size * 0.2, size * 0.2, size * 0.6, 'reload'), 'teal');
}

export { bell, eye };
