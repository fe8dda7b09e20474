// The shop's place when its picture cannot be drawn: a card in the page's own
// style that says so, gives the engine's reason and what to try. The page's
// root carries the reason too, for the shell, which may try another way of
// drawing.
export const CANNOT_DRAW_TITLE = "Your shop can't be drawn on this computer";
export const CANNOT_DRAW_TRY =
  'Your feed, counters and panels keep working. Restarting Pennyfold often helps; if this keeps happening, ' +
  'updating the graphics driver usually does.';

/** Shows (reason) or takes away (null) the card on the stage. */
export function showCannotDraw(stage: HTMLElement, reason: string | null): void {
  const doc = stage.ownerDocument;
  const old = stage.querySelector(':scope > .cannot-draw');
  if (reason === null) {
    old?.remove();
    doc.documentElement.removeAttribute('data-cannot-draw');
    return;
  }
  const card = doc.createElement('div');
  card.className = 'cannot-draw';
  card.setAttribute('role', 'alert');
  const box = doc.createElement('div');
  box.className = 'cannot-draw-card';
  const title = doc.createElement('strong');
  title.textContent = CANNOT_DRAW_TITLE;
  const why = doc.createElement('span');
  why.className = 'cannot-draw-why';
  why.textContent = reason;
  const next = doc.createElement('span');
  next.textContent = CANNOT_DRAW_TRY;
  box.append(title, why, next);
  card.append(box);
  if (old) old.replaceWith(card);
  else stage.append(card);
  doc.documentElement.setAttribute('data-cannot-draw', reason);
}
