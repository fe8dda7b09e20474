// @vitest-environment happy-dom
// The page's one road from text to markup: html`` escapes what is put into
// it, lets markup it made stand as it is, refuses holes that would make new
// attributes, and nothing in the page writes markup any other way.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { html, insertMarkup, isMarkup, joinMarkup, type Markup, replaceWithMarkup, setMarkup, setMarkupIfChanged, trusted } from '../../../web/base/markup';
import { pageSources } from '../support/folder-order';

const web = join(__dirname, '../../../web');

describe('html``', () => {
  it.each([
    ['the five marks', '&<>"\'', '&#38;&#60;&#62;&#34;&#39;'],
    ['an element', '<img src=x onerror=alert(1)>', '&#60;img src=x onerror=alert(1)&#62;'],
    ['a quote that would end the attribute', '"><b>', '&#34;&#62;&#60;b&#62;'],
    ['an entity stays as written', '&amp;', '&#38;amp;'],
    ['a number', 12.5, '12.5'],
    ['nothing', null, ''],
    ['undefined', undefined, ''],
    ['false', false, ''],
    ['zero is a number, not nothing', 0, '0'],
  ] as [string, string | number | null | undefined | false, string][])('escapes %s in text and in a quoted attribute', (_what, value, out) => {
    expect(html`<b title="${value}">${value}</b>`.source).toBe(`<b title="${out}">${out}</b>`);
  });

  it('lets its own markup and lists of it stand, and escapes the text inside them', () => {
    const name = '<i>Ada</i>';
    const row = html`<li>${name}</li>`;
    expect(html`<ul>${[row, row]}</ul>`.source).toBe('<ul><li>&#60;i&#62;Ada&#60;/i&#62;</li><li>&#60;i&#62;Ada&#60;/i&#62;</li></ul>');
    expect(html`<button${html` disabled`}>${trusted('<svg></svg>')}</button>`.source).toBe('<button disabled><svg></svg></button>');
    expect(joinMarkup([html`<a>`, 'x<', html`</a>`], html`<br>`).source).toBe('<a><br>x&#60;<br></a>');
  });

  it('escapes an object that only looks like its markup', () => {
    const forged = { source: '<img src=x onerror=alert(1)>' } as unknown as Markup;
    expect(isMarkup(forged)).toBe(false);
    expect(html`<p>${forged}</p>`.source).toBe('<p>[object Object]</p>');
  });

  it('refuses text where it would become attributes, and a value without quotes', () => {
    const attrs = ' onclick="alert(1)"';
    expect(() => html`<b${attrs}>x</b>`).toThrow(/between attributes/);
    const v = 'x onmouseover=alert(1)';
    expect(() => html`<b title=${v}>x</b>`).toThrow(/needs quotes/);
    // also in a piece of a tag, which starts between attributes
    expect(() => html` alt=""${attrs}>`).toThrow(/between attributes/);
    expect(html` data-x="${attrs}">`.source).toBe(' data-x=" onclick=&#34;alert(1)&#34;">');
    expect(html` and ${attrs}`.source).toBe(' and  onclick=&#34;alert(1)&#34;');
    // the page's own attribute markup, or nothing, may stand there
    expect(html`<b${''}${null}${false}${html` hidden`}>x</b>`.source).toBe('<b hidden>x</b>');
  });

  it('is never text by accident', () => {
    const m = html`<b>x</b>`;
    expect(() => `${m as unknown as string}`).toThrow(/not into a string/);
    expect(() => 'a' + (m as unknown as string)).toThrow(/not into a string/);
  });

  it('writes into the page only through its helpers', () => {
    const host = document.createElement('div');
    setMarkup(host, html`<p id="a">${'<b>'}</p>`);
    expect(host.querySelector('b')).toBeNull();
    expect(host.textContent).toBe('<b>');
    expect(setMarkupIfChanged(host, html`<p id="a">${'<b>'}</p>`)).toBe(true);
    expect(setMarkupIfChanged(host, html`<p id="a">plain</p>`)).toBe(true);
    expect(setMarkupIfChanged(host, html`<p id="a">plain</p>`)).toBe(false);
    insertMarkup(host, 'beforeend', html`<i>${'"'}</i>`);
    replaceWithMarkup(host.querySelector('#a')!, html`<s>${"'"}</s>`);
    expect(host.innerHTML).toBe('<s>\'</s><i>"</i>');
  });
});

// what may write markup into the page, and where: only the helpers above
const SINKS: readonly [string, RegExp][] = [
  ['innerHTML =', /\.innerHTML\s*\+?=(?!=)/],
  ['outerHTML =', /\.outerHTML\s*\+?=(?!=)/],
  ['insertAdjacentHTML', /\.insertAdjacentHTML\s*\(/],
  ['document.write', /\bdocument\.write(ln)?\s*\(/],
  ['createContextualFragment', /\.createContextualFragment\s*\(/],
  ['srcdoc', /\.srcdoc\s*=/],
  ['a hand escape', /\bescapeHtml\b/],
];

describe('the page writes markup only through setMarkup', () => {
  const sources = pageSources(web);

  it.each(SINKS)('no %s outside web/base/markup.ts', (_what, sink) => {
    const found = [...sources].filter(([file, text]) => file !== 'base/markup.ts' && sink.test(text)).map(([file]) => file);
    expect(found).toEqual([]);
  });

  it('takes markup as it stands only for the icons', () => {
    const found = [...sources].filter(([file, text]) => file !== 'base/markup.ts' && /\btrusted\(/.test(text)).map(([file]) => file);
    expect(found).toEqual(['ui/icons.ts']);
  });

  it('the scan finds a sink when there is one', () => {
    expect(SINKS.filter(([, sink]) => sink.test("el.innerHTML = '<b>' + name;")).map(([what]) => what)).toEqual(['innerHTML =']);
    expect(SINKS.filter(([, sink]) => sink.test("if (el.innerHTML !== next) x();")).map(([what]) => what)).toEqual([]);
  });
});
