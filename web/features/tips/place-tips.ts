// Keeps the styles' plain tooltips (drawn from data-tip as after-content)
// inside the window: before one shows, its sideways shift --tip-x is set so
// that it starts and ends at least EDGE px from the window's sides.
import { quietTips } from './quiet-tips';

export const EDGE = 8;

/** The measure of a text in a CSS font; answers its width in px. */
export type MeasureText = (text: string, font: string) => number;

export interface PlaceTipsPorts {
  doc: Document;
  /** Defaults to a 2D canvas of the document. */
  measure?: MeasureText;
}

function canvasMeasure(doc: Document): MeasureText {
  let ctx: CanvasRenderingContext2D | null | undefined;
  return (text, font) => {
    if (ctx === undefined) {
      try {
        ctx = doc.createElement('canvas').getContext('2d');
      } catch {
        ctx = null;
      }
    }
    if (!ctx) return text.length * 7;
    ctx.font = font;
    return ctx.measureText(text).width;
  };
}

/** The shift that keeps a tip of width `w` starting at `left` inside a window `width` px wide. */
export function tipShift(left: number, w: number, width: number): number {
  if (left < EDGE) return EDGE - left;
  if (left + w > width - EDGE) return width - EDGE - (left + w);
  return 0;
}

/** Watches pointer-overs and focus in the whole document until disposed. */
export function placeTips(ports: PlaceTipsPorts): { dispose(): void } {
  const { doc } = ports;
  const view = doc.defaultView;
  const measure = ports.measure ?? canvasMeasure(doc);

  const place = (e: Event) => {
    const start = e.target instanceof view!.Element ? e.target : null;
    const el = start?.closest<HTMLElement>('[data-tip]');
    if (!el || el.hasAttribute('data-tip-float') || !view) return;
    const text = el.getAttribute('data-tip') ?? '';
    const tip = view.getComputedStyle(el, '::after');
    const font = `${tip.fontWeight || '600'} ${tip.fontSize || '12px'} ${tip.fontFamily || 'sans-serif'}`;
    const pad = (parseFloat(tip.paddingLeft) || 10) + (parseFloat(tip.paddingRight) || 10);
    const w = measure(text, font) + pad + 2;
    const box = el.getBoundingClientRect();
    const at = el.getAttribute('data-tip-at');
    const atEnd = at === 'end' || (at === 'top' && el.closest('.mini-foot') !== null && doc.body.classList.contains('mini'));
    const left = atEnd ? box.right - w : box.left + box.width / 2 - w / 2;
    el.style.setProperty('--tip-x', `${Math.round(tipShift(left, w, view.innerWidth))}px`);
  };
  doc.addEventListener('pointerover', place, true);
  doc.addEventListener('focusin', place, true);
  const quiet = quietTips(doc);
  return {
    dispose() {
      quiet.dispose();
      doc.removeEventListener('pointerover', place, true);
      doc.removeEventListener('focusin', place, true);
    },
  };
}
