// The dialog's controls as markup: switches, sliders and the rows that hold
// them. Values are drawn later from the settings (see draw.ts).
import { iconMarkup } from '../icons';
import { escapeHtml } from '../text';

/** A switch for a setting (a dotted key names a flag inside a record). */
export function switchMarkup(key: string, label: string, attr = 'data-toggle'): string {
  return `<button type="button" class="switch" role="switch" aria-checked="false" ${attr}="${escapeHtml(key)}" aria-label="${escapeHtml(label)}"><span class="knob"></span></button>`;
}

export function rangeMarkup(key: string, min: number, max: number, step: number, label: string): string {
  return `<input class="range" type="range" data-range="${escapeHtml(key)}" min="${min}" max="${max}" step="${step}" aria-label="${escapeHtml(label)}">`;
}

/** A row's icon: a line drawing (tinted) or a picture. */
export function rowIcon(icon: string): string {
  return `<span class="set-ic tint" aria-hidden="true">${iconMarkup(icon, 18)}</span>`;
}

export function rowPicture(src: string): string {
  return `<span class="set-ic" aria-hidden="true"><img src="${escapeHtml(src)}" alt="" width="26" height="26" draggable="false"></span>`;
}

/** A row of a list: icon, bold title, small line, then the control; a label, so a click anywhere works a switch. */
export function rowMarkup(icon: string, title: string, line: string, control: string, attrs = ''): string {
  return `<label class="set-row"${attrs ? ` ${attrs}` : ''}>${icon}<span class="set-tx"><b>${escapeHtml(title)}</b>${line ? `<small>${escapeHtml(line)}</small>` : ''}</span>${control}</label>`;
}

export function panelMarkup(key: string, inner: string): string {
  return `<section class="panel" data-panel="${key}" role="tabpanel" hidden>${inner}</section>`;
}

export function lead(text: string): string {
  return `<p class="panel-lead">${escapeHtml(text)}</p>`;
}

export function cardHead(title: string, line: string, reading = ''): string {
  return `<div class="card-head"><div><h4>${escapeHtml(title)}</h4><p>${escapeHtml(line)}</p></div>${reading}</div>`;
}

export function rangeEnds(low: string, high: string): string {
  return `<div class="range-ends" aria-hidden="true"><span>${escapeHtml(low)}</span><span>${escapeHtml(high)}</span></div>`;
}
