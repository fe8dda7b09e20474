// The panels' vector icons and the stamp mark, as the page's own markup.
import { type Markup, setMarkup, trusted } from '../base/markup';
import { ICONS } from './icon-paths';

export { ICONS };

/** The system's own line drawings, stroked in a 24 x 24 box. */
export const STROKE_ICONS: Readonly<Record<string, readonly string[]>> = Object.freeze({
  turtle: [
    'M3.500 14.500a7 7 0 0 1 14 0z',
    'M7.500 14.500a3 3 0 0 1 6 0',
    'M16.800 11.200c.5-.8 1.300-1.300 2.200-1.300a2.300 2.300 0 0 1 0 4.600h-1.500',
    'M6.500 14.500v2.700M14.500 14.500v2.700',
  ],
  lipstick: ['M8.500 13.500h7v7h-7z', 'M10 13.500V7l4-3v9.500', 'M7 13.500h10'],
  gem: ['M7 4.500h10l4 5-9 10.500L3 9.500z', 'M3 9.500h18M9.500 4.500l-1.500 5 4 10.500 4-10.500-1.500-5'],
});

const DEFAULT_SIZE = 18;

function sizeOf(size: unknown): number {
  const n = Number(size);
  return Number.isFinite(n) && n > 0 ? n : DEFAULT_SIZE;
}

function has(table: object, name: string): boolean {
  return Object.prototype.hasOwnProperty.call(table, name);
}

/** An inline icon; an unknown name gives an empty stroke picture, never an error. */
export function iconMarkup(name: string, size = DEFAULT_SIZE): Markup {
  const s = sizeOf(size);
  const head = `<svg class="i" width="${s}" height="${s}" aria-hidden="true" focusable="false"`;
  if (has(ICONS, name)) {
    return trusted(`${head} viewBox="0 0 256 256" fill="currentColor" stroke="none">${ICONS[name]}</svg>`);
  }
  const paths = has(STROKE_ICONS, name) ? STROKE_ICONS[name].map((d) => `<path d="${d}"/>`).join('') : '';
  return trusted(
    `${head} viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.800"` +
    ` stroke-linecap="round" stroke-linejoin="round">${paths}</svg>`,
  );
}

/** Fills every `data-icon` placeholder under the root once (the attribute goes). */
export function fillIcons(root: ParentNode = document): void {
  for (const el of Array.from(root.querySelectorAll<HTMLElement>('[data-icon]'))) {
    const name = el.getAttribute('data-icon') ?? '';
    setMarkup(el, iconMarkup(name, sizeOf(el.getAttribute('data-size'))));
    el.removeAttribute('data-icon');
  }
}

const two = (n: number) => n.toFixed(2);

// A square from (7, 7) to (57, 57) whose sides are bitten by five half-circles
// each, walked clockwise so every bite curves into the stamp.
function stampEdge(): string {
  const corners: [number, number][] = [[7, 7], [57, 7], [57, 57], [7, 57]];
  const dirs: [number, number][] = [[1, 0], [0, 1], [-1, 0], [0, -1]];
  const parts = [`M${two(7)} ${two(7)}`];
  for (let side = 0; side < 4; side++) {
    const [x0, y0] = corners[side];
    const [dx, dy] = dirs[side];
    for (let step = 0; step < 5; step++) {
      const at = (d: number) => `${two(x0 + dx * (step * 10 + d))} ${two(y0 + dy * (step * 10 + d))}`;
      parts.push(`L${at(2)}`, `A${two(3)} ${two(3)} 0 0 0 ${at(8)}`, `L${at(10)}`);
    }
  }
  return parts.join('') + 'Z';
}

export const STAMP_EDGE_PATH = stampEdge();
export const STAMP_STAR_PATH = 'M32 19.5l3.9 7.9 8.7 1.3-6.3 6.1 1.5 8.7-7.8-4.1-7.8 4.1 1.5-8.7-6.3-6.1 8.7-1.3z';

export const STAMP_SVG =
  '<svg viewBox="0 0 64 64" aria-hidden="true" focusable="false"><g transform="rotate(-8 32 32)">' +
  `<path d="${STAMP_EDGE_PATH}" transform="translate(0 2.4)" fill="#256560"/>` +
  `<path d="${STAMP_EDGE_PATH}" fill="#3f8f8a"/>` +
  '<rect x="14.5" y="14.5" width="35" height="35" rx="2.5" fill="#f4fbf9"/>' +
  '<rect x="14.5" y="14.5" width="35" height="35" rx="2.5" fill="none" stroke="#2b736f" stroke-opacity="0.28" stroke-width="1.5"/>' +
  `<path d="${STAMP_STAR_PATH}" transform="translate(0 1.2)" fill="#256560" fill-opacity="0.35"/>` +
  `<path d="${STAMP_STAR_PATH}" fill="#3f8f8a"/>` +
  '</g></svg>';

/** The stamp picture in its span; the styles size it 24 px, or 44 px when big. */
export function stampMark(big = false): Markup {
  return trusted(`<span class="stamp${big ? ' big' : ''}" aria-hidden="true">${STAMP_SVG}</span>`);
}
