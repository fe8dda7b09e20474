// The one road from text to an element's markup. `html` escapes every value
// put into it, unless the value is markup itself: made by `html`, or marked
// with `trusted` for the page's own constant markup (its icons). Only
// `setMarkup` and its two siblings write markup into the page, so outside text
// (visitor names, product titles, queries) can never become elements.

declare const brand: unique symbol;

/** Markup the page made; only `html` and `trusted` make one. */
export interface Markup {
  readonly [brand]: true;
  /** The markup's text, for comparing with what an element holds now. */
  readonly source: string;
}

/** What may stand in a hole of `html`: nothing, false, text, a number, markup, or a list of them. */
export type Hole = Markup | string | number | null | undefined | false | readonly Hole[];

const made = new WeakSet<object>();

// markup is never text by accident: a slip such as `${markup}` in a plain string fails loudly
function asText(): never {
  throw new Error('markup: put it into html`` or setMarkup, not into a string');
}

function make(source: string): Markup {
  const markup = Object.freeze({ source, toString: asText }) as unknown as Markup;
  made.add(markup);
  return markup;
}

export function isMarkup(value: unknown): value is Markup {
  return typeof value === 'object' && value !== null && made.has(value);
}

const ESCAPES: Readonly<Record<string, string>> = { '&': '&#38;', '<': '&#60;', '>': '&#62;', '"': '&#34;', "'": '&#39;' };

/** Text made safe inside elements and inside quoted attributes. */
function escaped(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

function hole(value: unknown): string {
  if (value === null || value === undefined || value === false) return '';
  if (isMarkup(value)) return value.source;
  if (Array.isArray(value)) return value.map(hole).join('');
  return escaped(String(value));
}

/** Where a hole stands: in text, inside a tag between attributes, or inside a quoted attribute value. */
type Place = 'text' | 'tag' | 'value';

// The place of each hole of a template, worked out once per template.
const places = new WeakMap<TemplateStringsArray, readonly Place[]>();

const STARTS_IN_TAG = /^(?:\s+[a-zA-Z][\w-]*(?:=|>|$)|[a-zA-Z][\w-]*=")/;

function placesOf(strings: TemplateStringsArray): readonly Place[] {
  const known = places.get(strings);
  if (known) return known;
  const out: Place[] = [];
  // a piece of a tag (" disabled", ' alt="" draggable="false">') starts between attributes
  let place: Place = STARTS_IN_TAG.test(strings[0]) ? 'tag' : 'text';
  let quote = '';
  for (let i = 0; i < strings.length - 1; i++) {
    const chunk = strings[i];
    for (let j = 0; j < chunk.length; j++) {
      const c = chunk[j];
      if (place === 'text') {
        if (c === '<' && /[a-zA-Z/!]/.test(chunk[j + 1] ?? '')) place = 'tag';
      } else if (place === 'tag') {
        if (c === '"' || c === "'") {
          place = 'value';
          quote = c;
        } else if (c === '>') place = 'text';
      } else if (c === quote) place = 'tag';
    }
    // an attribute's value without quotes would end at the first space of the text put in
    if (place === 'tag' && /=\s*$/.test(chunk)) throw new Error(`markup: the value after "${chunk.slice(-20)}" needs quotes`);
    out.push(place);
  }
  places.set(strings, out);
  return out;
}

/** Markup from a template: every value escaped unless it is markup already. */
export function html(strings: TemplateStringsArray, ...values: readonly Hole[]): Markup {
  const at = placesOf(strings);
  let out = strings[0];
  for (let i = 0; i < values.length; i++) {
    const value = values[i];
    // between attributes only the page's own markup (" disabled") may stand; text there would be a new attribute
    if (at[i] === 'tag' && value !== null && value !== undefined && value !== false && value !== '' && !isMarkup(value)) {
      throw new Error(`markup: text after "${strings[i].slice(-20)}" stands between attributes`);
    }
    out += hole(value) + strings[i + 1];
  }
  return make(out);
}

/** The page's own constant markup (an icon's drawing), taken as it stands. Never for outside text. */
export function trusted(source: string): Markup {
  return make(source);
}

/** Markup pieces one after another. */
export function joinMarkup(pieces: readonly Hole[], between: Hole = ''): Markup {
  return make(pieces.map(hole).join(hole(between)));
}

/** Replaces what the element holds. */
export function setMarkup(el: Element, markup: Markup): void {
  el.innerHTML = markup.source;
}

/** Replaces what the element holds, only when the markup differs from it (so a steady redraw leaves focus and hover alone). */
export function setMarkupIfChanged(el: Element, markup: Markup): boolean {
  if (el.innerHTML === markup.source) return false;
  el.innerHTML = markup.source;
  return true;
}

/** Puts markup beside or inside the element. */
export function insertMarkup(el: Element, where: InsertPosition, markup: Markup): void {
  el.insertAdjacentHTML(where, markup.source);
}

/** Puts markup in the element's place. */
export function replaceWithMarkup(el: Element, markup: Markup): void {
  el.outerHTML = markup.source;
}
