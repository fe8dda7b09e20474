// The dialog's controls as markup: switches, sliders and the rows that hold
// them. Values are drawn later from the settings (see draw.ts).
import { html, type Markup } from '../../base/markup';
import { iconMarkup } from '../icons';

/** A switch for a setting (a dotted key names a flag inside a record). */
export function switchMarkup(key: string, label: string, attr: 'data-toggle' | 'data-up-toggle' = 'data-toggle'): Markup {
  const named = attr === 'data-up-toggle' ? html` data-up-toggle="${key}"` : html` data-toggle="${key}"`;
  return html`<button type="button" class="switch" role="switch" aria-checked="false"${named} aria-label="${label}"><span class="knob"></span></button>`;
}

export function rangeMarkup(key: string, min: number, max: number, step: number, label: string): Markup {
  return html`<input class="range" type="range" data-range="${key}" min="${min}" max="${max}" step="${step}" aria-label="${label}">`;
}

/** A row's icon: a line drawing (tinted) or a picture. */
export function rowIcon(icon: string): Markup {
  return html`<span class="set-ic tint" aria-hidden="true">${iconMarkup(icon, 18)}</span>`;
}

export function rowPicture(src: string): Markup {
  return html`<span class="set-ic" aria-hidden="true"><img src="${src}" alt="" width="26" height="26" draggable="false"></span>`;
}

/** A row of a list: icon, bold title, small line, then the control; a label, so a click anywhere works a switch. */
export function rowMarkup(icon: Markup, title: string, line: string, control: Markup, attrs: Markup | '' = ''): Markup {
  return html`<label class="set-row"${attrs}>${icon}<span class="set-tx"><b>${title}</b>${line ? html`<small>${line}</small>` : ''}</span>${control}</label>`;
}

export function panelMarkup(key: string, inner: Markup): Markup {
  return html`<section class="panel" data-panel="${key}" role="tabpanel" hidden>${inner}</section>`;
}

export function lead(text: string): Markup {
  return html`<p class="panel-lead">${text}</p>`;
}

export function cardHead(title: string, line: string, reading: Markup | '' = ''): Markup {
  return html`<div class="card-head"><div><h4>${title}</h4><p>${line}</p></div>${reading}</div>`;
}

export function rangeEnds(low: string, high: string): Markup {
  return html`<div class="range-ends" aria-hidden="true"><span>${low}</span><span>${high}</span></div>`;
}
