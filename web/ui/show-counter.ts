// The header's and the small window's counters. A counter's first value just
// appears; later changes rise into place unless reduced motion is preferred.
import { byId, prefersReducedMotion } from './text';

const RISE: Keyframe[] = [
  { transform: 'translateY(3px)', opacity: 0.4 },
  { transform: 'translateY(0)', opacity: 1 },
];
const RISE_TIMING: KeyframeAnimationOptions = { duration: 260, easing: 'cubic-bezier(.2,.8,.2,1)' };

const set = new WeakSet<HTMLElement>();

/** Puts the text into the element unless it shows it already. */
export function showCounter(id: string, text: string): void {
  const el = byId(id);
  if (!el) return;
  const first = !set.has(el);
  set.add(el);
  if (el.textContent === text) return;
  el.textContent = text;
  if (first || prefersReducedMotion() || typeof el.animate !== 'function') return;
  el.animate(RISE, RISE_TIMING);
}
