// A plain tooltip steps aside once its control has done its work: a press
// (its panel opens over where the tip stood), Escape, or a dialog closing and
// handing the focus back. A tip quieted under the pointer comes back once the
// pointer has left its control; one quieted by the focus once the focus has.
export const QUIET_ATTR = 'data-tip-quiet';

export function quietTips(doc: Document): { dispose(): void } {
  const view = doc.defaultView;
  /** The tip control under the pointer, from the pointer-overs. */
  let under: Element | null = null;
  const tipOf = (node: EventTarget | null): Element | null =>
    view && node instanceof view.Element ? node.closest('[data-tip]') : null;
  /** Why each control's tip is quiet: the pointer on it, or the focus on it. */
  const quieted = new Map<Element, Set<'pointer' | 'focus'>>();
  const quiet = (el: Element | null, why: 'pointer' | 'focus') => {
    if (!el) return;
    el.setAttribute(QUIET_ATTR, '');
    const whys = quieted.get(el) ?? new Set();
    whys.add(why);
    quieted.set(el, whys);
  };
  const quietShown = () => {
    quiet(under, 'pointer');
    quiet(tipOf(doc.activeElement), 'focus');
  };
  /** A tip comes back once the pointer has left it, or the focus, whichever quieted it. */
  const settle = () => {
    const focused = tipOf(doc.activeElement);
    for (const [el, whys] of [...quieted]) {
      if (el !== under) whys.delete('pointer');
      if (el !== focused) whys.delete('focus');
      if (whys.size > 0) continue;
      el.removeAttribute(QUIET_ATTR);
      quieted.delete(el);
    }
  };

  const over = (e: Event) => {
    under = tipOf(e.target);
    settle();
  };
  const pressed = (e: Event) => quiet(tipOf(e.target), 'pointer');
  // a click without a pointer press is the keyboard's: its tip shows by the focus
  const clicked = (e: MouseEvent) => {
    if (e.detail === 0) quiet(tipOf(e.target), 'focus');
  };
  const key = (e: KeyboardEvent) => {
    if (e.key === 'Escape') quietShown();
  };
  // a closing dialog has given the focus back by the time its close event runs
  const closed = () => quietShown();
  const moved = () => settle();
  // the focus may go to no control at all (a press on the floor): look again once it has gone
  const left = () => {
    if (quieted.size > 0) view?.setTimeout(settle, 0);
  };
  doc.addEventListener('pointerover', over, true);
  doc.addEventListener('pointerdown', pressed, true);
  doc.addEventListener('click', clicked, true);
  doc.addEventListener('keydown', key, true);
  doc.addEventListener('close', closed, true);
  doc.addEventListener('focusin', moved, true);
  doc.addEventListener('focusout', left, true);
  return {
    dispose() {
      doc.removeEventListener('pointerover', over, true);
      doc.removeEventListener('pointerdown', pressed, true);
      doc.removeEventListener('click', clicked, true);
      doc.removeEventListener('keydown', key, true);
      doc.removeEventListener('close', closed, true);
      doc.removeEventListener('focusin', moved, true);
      doc.removeEventListener('focusout', left, true);
    },
  };
}
