// The floating tooltip: texts that may be cut off with an ellipsis (the
// feed's rows) are marked data-tip-float and show their whole data-tip text
// in one shared label, only while they really are cut off.
import { EDGE } from './place-tips';

/** Gap between the element and the label. */
const GAP = 6;

export interface FloatTipsPorts {
  doc: Document;
  /** The small window never shows the label. */
  mini: boolean;
}

/** The label's place for an element's box: under it, or above it near the window's bottom. */
export function floatPlace(
  box: { left: number; top: number; bottom: number },
  w: number,
  h: number,
  win: { width: number; height: number },
): { left: number; top: number } {
  const left = Math.max(EDGE, Math.min(box.left, win.width - w - EDGE));
  const below = box.bottom + GAP;
  const top = below + h > win.height - EDGE ? box.top - GAP - h : below;
  return { left: Math.round(left), top: Math.round(top) };
}

/** Installs the shared label and its listeners until disposed. */
export function floatTips(ports: FloatTipsPorts): { dispose(): void } {
  const { doc } = ports;
  const view = doc.defaultView;
  if (ports.mini || !view) return { dispose() {} };
  const label = doc.createElement('div');
  label.className = 'tip-float';
  label.setAttribute('aria-hidden', 'true');
  doc.body.appendChild(label);
  let shown: Element | null = null;

  const hide = () => {
    shown = null;
    label.classList.remove('on');
  };
  const over = (e: Event) => {
    const start = e.target instanceof view.Element ? e.target : null;
    const el = start?.closest<HTMLElement>('[data-tip-float]') ?? null;
    if (el && el === shown) return;
    if (!el || el.scrollWidth <= el.clientWidth + 1) return hide();
    label.textContent = el.getAttribute('data-tip') ?? '';
    const w = label.offsetWidth;
    const h = label.offsetHeight;
    const at = floatPlace(el.getBoundingClientRect(), w, h, { width: view.innerWidth, height: view.innerHeight });
    label.style.transform = `translate(${at.left}px, ${at.top}px)`;
    label.classList.add('on');
    shown = el;
  };
  const out = (e: Event) => {
    // leaving the window: the pointer goes to no element at all
    if ((e as MouseEvent).relatedTarget === null) hide();
  };
  doc.addEventListener('pointerover', over, true);
  doc.addEventListener('pointerout', out, true);
  doc.addEventListener('pointerdown', hide, true);
  doc.addEventListener('scroll', hide, true);
  return {
    dispose() {
      doc.removeEventListener('pointerover', over, true);
      doc.removeEventListener('pointerout', out, true);
      doc.removeEventListener('pointerdown', hide, true);
      doc.removeEventListener('scroll', hide, true);
      label.remove();
    },
  };
}
