// The thing tip: while arranging, a label beside the pointer naming the piece
// under it. It keeps off the window's edges and off the arrange bar.
import { html, setMarkup } from '../../base/markup';
import { EDGE } from './place-tips';

export const REMOVABLE_NOTE = 'Accessory · can be removed';

/** A thing as the scene reports it. */
export interface ThingLabel {
  name: string;
  note: string;
}

export interface ThingTip {
  show(thing: ThingLabel, at: { x: number; y: number }): void;
  hide(): void;
  dispose(): void;
}

type Box = { left: number; top: number; right: number; bottom: number; width: number };

/** Where a tip of w × h goes for the pointer at (x, y), kept off the anchor's box. */
export function thingPlace(
  x: number,
  y: number,
  w: number,
  h: number,
  win: { width: number; height: number },
  anchor: Box | null,
): { left: number; top: number } {
  let left = x + 16 + w > win.width - EDGE ? x - 12 - w : x + 16;
  let top = y + 20 + h > win.height - EDGE ? y - 12 - h : y + 20;
  if (anchor && anchor.width > 0) {
    const covers = left < anchor.right && left + w > anchor.left && top + h > anchor.top - 6 && top < anchor.bottom;
    if (covers) top = y - 12 - h;
  }
  left = Math.max(EDGE, left);
  top = Math.max(EDGE, top);
  return { left: Math.round(left), top: Math.round(top) };
}

/** One thing tip in the document; `anchor` gives the element it must not cover. */
export function thingTip(doc: Document, anchor: () => Element | null): ThingTip {
  const el = doc.createElement('div');
  el.className = 'tip-float thing-tip';
  el.setAttribute('aria-hidden', 'true');
  doc.body.appendChild(el);
  let name: string | null = null;
  let note: string | null = null;

  return {
    show(thing, at) {
      const thingName = String(thing.name ?? '');
      const thingNote = String(thing.note ?? '');
      if (thingName !== name || thingNote !== note) {
        name = thingName;
        note = thingNote;
        setMarkup(el, html`<b>${thingName}</b><span>${thingNote || REMOVABLE_NOTE}</span>`);
        el.classList.toggle('fixed', thingNote !== '');
      }
      const view = doc.defaultView;
      const bar = anchor()?.getBoundingClientRect() ?? null;
      const win = { width: view?.innerWidth ?? 0, height: view?.innerHeight ?? 0 };
      const place = thingPlace(at.x, at.y, el.offsetWidth, el.offsetHeight, win, bar);
      el.style.transform = `translate(${place.left}px, ${place.top}px)`;
      el.classList.add('on');
    },
    hide() {
      el.classList.remove('on');
    },
    dispose() {
      el.remove();
    },
  };
}
