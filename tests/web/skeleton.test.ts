// The page skeleton: every id the page script and the styles rely on, in
// its element, with its start state; no inline script or style; the drag
// areas and icon placeholders.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { Window } from 'happy-dom';
import { describe, expect, it } from 'vitest';

const source = readFileSync(join(__dirname, '../../web/index.html'), 'utf8');
// The marker the platform's drag handling looks for.
const platformHeader = readFileSync(join(__dirname, '../../src/platform/platform.h'), 'utf8');
const DRAG = /kDragAreaAttribute = "([^"]+)"/.exec(platformHeader)?.[1] ?? 'missing from platform.h';
const window = new Window({ url: 'pennyfold://app/index.html' });
const doc = new window.DOMParser().parseFromString(source, 'text/html');
const byId = (id: string) => {
  const el = doc.getElementById(id);
  if (!el) throw new Error(`no element #${id}`);
  return el;
};

// id -> element, in document order.
const IDS: Array<[string, string]> = [
  ['m-store', 'h1'], ['m-status', 'span'], ['m-status-tx', 'span'], ['stage', 'div'],
  ['store', 'button'], ['store-name', 'span'], ['floor-wrap', 'div'], ['floor', 'button'],
  ['floor-name', 'span'], ['floor-menu', 'div'], ['s-visitors', 'b'], ['s-carts', 'b'],
  ['s-orders', 'b'], ['s-revenue', 'b'], ['credits', 'button'], ['c-left', 'b'], ['c-word', 'span'],
  ['c-meter', 'span'], ['c-reset', 'span'], ['stamps', 'button'], ['st-left', 'b'],
  ['open-jobs', 'button'], ['jobs-badge', 'span'], ['sound', 'button'], ['arrange', 'button'],
  ['open-shop', 'button'], ['open-settings', 'button'], ['feed', 'section'], ['speed', 'section'],
  ['status', 'span'], ['status-text', 'span'], ['rate-cost', 'span'], ['pause', 'button'],
  ['rate', 'input'], ['rate-hint', 'div'], ['update-card', 'section'], ['hover-tag', 'div'],
  ['station-card', 'div'], ['street-bar', 'div'], ['street-back', 'button'], ['stamp-toast', 'div'],
  ['follow-pill', 'div'], ['arrange-bar', 'div'], ['arrange-name', 'b'], ['arrange-note', 'span'],
  ['arrange-turn-wrap', 'span'], ['arrange-turn', 'button'], ['arrange-remove-wrap', 'span'],
  ['arrange-remove', 'button'], ['arrange-carry-wrap', 'span'], ['arrange-carry', 'button'],
  ['arrange-carry-tx', 'span'], ['arrange-reset', 'button'], ['arrange-done', 'button'],
  ['accessories', 'aside'], ['jobs', 'aside'], ['profile', 'aside'], ['stores', 'aside'],
  ['notice', 'dialog'], ['settings', 'dialog'], ['welcome', 'section'], ['m-visitors', 'b'],
  ['m-orders', 'b'], ['m-revenue', 'b'], ['m-news', 'div'], ['open', 'button'], ['m-bell', 'button'],
  ['m-credits-box', 'span'], ['m-credits', 'b'],
];

describe('page skeleton', () => {
  it('has the head in order, naming the build placeholders, and no inline script or style', () => {
    expect(source.startsWith('<!DOCTYPE html>')).toBe(true);
    expect(doc.documentElement.getAttribute('lang')).toBe('en');
    const head = [...doc.head.children].map((e) => e.outerHTML);
    expect(head).toEqual([
      '<meta charset="utf-8">',
      '<meta name="viewport" content="width=device-width, initial-scale=1">',
      '<title>Pennyfold</title>',
      '<script type="module" crossorigin="" src="/assets/index.js"></script>',
      '<link rel="stylesheet" crossorigin="" href="/assets/index.css">',
    ]);
    for (const s of doc.querySelectorAll('script')) expect(s.getAttribute('src')).toBeTruthy();
    expect(doc.querySelectorAll('script').length).toBe(1);
    expect(doc.querySelectorAll('style, [style]').length).toBe(0);
  });

  it('holds the 69 ids once each, in document order, on their elements', () => {
    const all = [...doc.querySelectorAll('[id]')].map((e) => [e.id, e.tagName.toLowerCase()]);
    expect(all).toEqual(IDS);
    expect(new Set(all.map(([id]) => id)).size).toBe(69);
  });

  it('gives every part of the body its view, except the shop frame', () => {
    const parts = [...doc.body.children];
    expect(parts.length).toBe(21);
    for (const el of parts) {
      const views = ['main-only', 'mini-only'].filter((c) => el.classList.contains(c));
      if (el.classList.contains('shot')) expect(views).toEqual([]);
      else expect(views.length, el.outerHTML.slice(0, 60)).toBe(1);
    }
    expect(byId('stage').parentElement!.className).toBe('shot');
    expect(byId('stage').className).toBe('stage');
  });

  it('marks exactly the eleven drag areas, with an empty value', () => {
    const marked = [...doc.querySelectorAll(`[${DRAG}]`)];
    expect(marked.map((e) => e.getAttribute(DRAG))).toEqual(Array(11).fill(''));
    const expected = [
      doc.querySelector('header.mini-head'), byId('m-store'), doc.querySelector('header.top'),
      doc.querySelector('.bar-group.brand'), doc.querySelector('.shop-pic'),
      doc.querySelector('.bar-group.stats'), ...doc.querySelectorAll('.stat'),
      doc.querySelector('.bar-group.tools'),
    ];
    expect(marked).toEqual(expected);
    for (const el of marked) expect(el.tagName).not.toBe('BUTTON');
  });

  it('has the twelve empty icon placeholders', () => {
    const icons = [...doc.querySelectorAll('[data-icon]')].map(
      (e) => `${e.tagName.toLowerCase()} ${e.getAttribute('data-icon')} ${e.getAttribute('data-size')} ${e.childNodes.length}`,
    );
    expect(icons.sort()).toEqual(
      [
        'chevron 14', 'chevron 14', 'stairs 16', 'stairs 16', 'check 16', 'check 16',
        'spark 19', 'move 19', 'bag 19', 'cog 19', 'turn 16', 'trash 16',
      ].map((s) => `i ${s} 0`).sort(),
    );
    expect(byId('floor').querySelector('[data-icon="stairs"]')!.className).toBe('store-ic');
  });

  it('starts with the parts hidden, drawers closed, controls disabled and pressed as given', () => {
    const hidden = ['floor-wrap', 'floor-menu', 'stamps', 'jobs-badge', 'update-card', 'hover-tag',
      'station-card', 'street-bar', 'stamp-toast', 'follow-pill', 'arrange-bar', 'arrange-carry-wrap', 'welcome'];
    const isHidden = [...doc.querySelectorAll('[hidden]')];
    expect(isHidden.filter((e) => e.id).map((e) => e.id).sort()).toEqual([...hidden].sort());
    expect(isHidden.filter((e) => !e.id).map((e) => e.className)).toEqual(['btn primary uc-act']);

    for (const id of ['accessories', 'jobs', 'profile', 'stores']) {
      expect(byId(id).hasAttribute('inert'), id).toBe(true);
      expect(byId(id).classList.contains('open')).toBe(false);
      expect(byId(id).classList.contains('sheet')).toBe(true);
    }
    expect(byId('stores').className).toBe('sheet left glass main-only');
    expect([...doc.querySelectorAll('[disabled]')].map((e) => e.id)).toEqual(['arrange-turn', 'arrange-remove', 'arrange-carry']);
    for (const id of ['notice', 'settings']) expect(byId(id).hasAttribute('open')).toBe(false);
    for (const id of ['store', 'floor']) expect(byId(id).getAttribute('aria-expanded')).toBe('false');
    for (const id of ['open-jobs', 'arrange', 'open-shop', 'pause']) expect(byId(id).getAttribute('aria-pressed'), id).toBe('false');
    for (const id of ['sound', 'm-bell']) expect(byId(id).getAttribute('aria-pressed'), id).toBe('true');
    const items = [...byId('floor-menu').querySelectorAll('.menu-item')];
    expect(items.map((b) => [b.getAttribute('data-level'), b.getAttribute('aria-checked'), b.getAttribute('role'), b.innerHTML])).toEqual([
      ['1', 'false', 'menuitemradio', '<span class="menu-ic"><b>2</b></span><span><b>Upstairs</b><small>Your accessories. Covers the shop below.</small></span><i data-icon="check" data-size="16"></i>'],
      ['0', 'true', 'menuitemradio', '<span class="menu-ic"><b>1</b></span><span><b>Shop floor</b><small>Where your shoppers are</small></span><i data-icon="check" data-size="16"></i>'],
    ]);
    expect(byId('floor-menu').firstElementChild!.outerHTML).toBe('<div class="menu-label">Floors</div>');
  });

  it('has empty containers empty and the start texts', () => {
    const empty = ['m-store', 'stage', 'store-name', 'c-reset', 'sound', 'feed', 'rate-cost', 'pause', 'rate-hint',
      'hover-tag', 'station-card', 'street-back', 'stamp-toast', 'follow-pill', 'accessories', 'jobs', 'profile',
      'stores', 'notice', 'settings', 'welcome', 'm-news', 'm-bell', 'jobs-badge'];
    for (const id of empty) expect(byId(id).childNodes.length, id).toBe(0);
    for (const cls of ['uc-ic', 'uc-title', 'uc-sub', 'uc-pct', 'uc-close', 'uc-act', 'uc-size', 'uc-left'])
      expect(doc.querySelector(`#update-card .${cls}`)!.childNodes.length, cls).toBe(0);
    const texts: Record<string, string> = {
      'm-status-tx': 'Live', 'floor-name': 'Shop floor', 's-visitors': '0', 's-carts': '0', 's-orders': '0',
      's-revenue': '$0', 'c-left': '0', 'c-word': 'credits', 'st-left': '0', 'status-text': 'Live',
      'arrange-name': 'Arrange the shop',
      'arrange-note': 'Drag anything with a teal mark to move it. Press its turn button to turn it.',
      'arrange-carry-tx': 'Move upstairs', 'arrange-done': 'Done', 'm-visitors': '0', 'm-orders': '0',
      'm-revenue': '$0', open: 'Open the shop', 'm-credits': '0',
    };
    for (const [id, text] of Object.entries(texts)) expect(byId(id).textContent, id).toBe(text);
    expect(byId('arrange-reset').textContent).toBe('Put everything backPut back');
    expect(doc.querySelector('.street-tx')!.textContent).toBe(
      'Your streetClick a shop to step inside. Other shops show their last count.',
    );
  });

  it('gives the controls their labels and tips', () => {
    const stats = [...doc.querySelectorAll('.stats .stat')].map((s) => [
      s.getAttribute('aria-label'), s.getAttribute('data-tip'), s.getAttribute('tabindex'),
      s.querySelector('img.stat-ic')!.getAttribute('src'), s.querySelector('b')!.id,
    ]);
    expect(stats).toEqual([
      ['Visitors now', 'Visitors now', '0', '/icons/stat-visitors.png', 's-visitors'],
      ['Add to cart', 'Add to cart', '0', '/icons/stat-carts.png', 's-carts'],
      ['Orders', 'Orders', '0', '/icons/stat-orders.png', 's-orders'],
      ['Revenue', 'Revenue', '0', '/icons/stat-revenue.png', 's-revenue'],
    ]);
    const rate = byId('rate');
    expect(['type', 'min', 'max', 'step', 'value', 'aria-label', 'class'].map((a) => rate.getAttribute(a))).toEqual(
      ['range', '0', '9', '1', '5', 'Speed while the window is open', 'range'],
    );
    expect(byId('credits').getAttribute('data-tip')).toBe('Orvane credits left. Open your credits.');
    expect(byId('stamps').getAttribute('data-tip')).toBe(
      'Stamps: earned by running your store well, spent on decoration. See how to earn them.',
    );
    expect(byId('pause').getAttribute('data-tip')).toBe('Pause watching. Nothing is spent while paused.');
    expect(byId('open-shop').getAttribute('aria-controls')).toBe('accessories');
    expect(byId('open-jobs').getAttribute('aria-controls')).toBe('jobs');
    expect(byId('m-credits-box').getAttribute('data-tip')).toBe('Orvane credits left');
    // Tip position only; the page script writes the text.
    for (const id of ['m-status', 'rate-cost', 'm-bell', 'arrange-turn-wrap', 'arrange-remove-wrap', 'arrange-carry-wrap']) {
      expect(byId(id).hasAttribute('data-tip-at'), id).toBe(true);
      expect(byId(id).hasAttribute('data-tip'), id).toBe(false);
    }
    expect(byId('notice').getAttribute('role')).toBe('alertdialog');
    expect(byId('notice').getAttribute('aria-describedby')).toBe('notice-text');
    const labelled = ['accessories', 'jobs', 'profile', 'stores', 'notice', 'settings'].map((id) => byId(id).getAttribute('aria-labelledby'));
    expect(labelled).toEqual(['acc-title', 'jobs-title', 'pf-name', 'stores-title', 'notice-title', 'set-title']);
    const bar = doc.querySelector('.up-bar')!;
    expect(['role', 'aria-label', 'aria-valuemin', 'aria-valuemax'].map((a) => bar.getAttribute(a))).toEqual(
      ['progressbar', 'Downloading the update', '0', '100'],
    );
  });

  it('names only the pictures of the default look, each undraggable with an empty alt', () => {
    const imgs = [...doc.querySelectorAll('img')];
    expect([...new Set(imgs.map((i) => i.getAttribute('src')))].sort()).toEqual(
      ['/icons/app.png', '/icons/coin.svg', '/icons/rabbit.png', '/icons/stat-carts.png', '/icons/stat-orders.png',
        '/icons/stat-revenue.png', '/icons/stat-visitors.png', '/icons/turtle.png'],
    );
    for (const img of imgs) {
      expect(img.getAttribute('alt')).toBe('');
      expect(img.getAttribute('draggable')).toBe('false');
    }
    for (const wrap of doc.querySelectorAll('.shop-pic, .coin, .animal')) expect(wrap.getAttribute('aria-hidden')).toBe('true');
    expect(doc.querySelectorAll('.coin').length).toBe(2);
  });
});

// Every id the page script looks up by a literal name is in the skeleton,
// unless the script itself makes an element with that id.
function pageSources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = join(dir, e.name);
    if (e.isDirectory()) return e.name === 'dist' ? [] : pageSources(p);
    return e.name.endsWith('.ts') ? [p] : [];
  });
}

const LOOKUP = /getElementById\(\s*(['"`])([\w-]+)\1\s*\)|querySelector(?:All)?\(\s*(['"`])#([\w-]+)\3\s*\)/g;
const MADE = /\.id\s*=\s*(['"`])([\w-]+)\1|\bid=\\?(['"])([\w-]+)\\?\3|setAttribute\(\s*(['"`])id\5\s*,\s*(['"`])([\w-]+)\6|\bid:\s*(['"`])([\w-]+)\8/g;

function unknownLookups(files: ReadonlyArray<readonly [string, string]>, known: (id: string) => boolean): string[] {
  const made = new Set<string>();
  for (const [, text] of files) for (const m of text.matchAll(MADE)) made.add(m[2] ?? m[4] ?? m[7] ?? m[9]);
  const out: string[] = [];
  for (const [name, text] of files)
    for (const m of text.matchAll(LOOKUP)) {
      const id = m[2] ?? m[4];
      if (!known(id) && !made.has(id)) out.push(`${name}: #${id}`);
    }
  return out;
}

describe('page script against the skeleton', () => {
  it('looks up only ids that the skeleton holds or the script makes', () => {
    const web = join(__dirname, '../../web');
    const files = pageSources(web).map((f) => [relative(web, f), readFileSync(f, 'utf8')] as const);
    expect(unknownLookups(files, (id) => doc.getElementById(id) !== null)).toEqual([]);
  });

  it('tells a lookup of a missing id from one the script makes', () => {
    const files = [
      ['a.ts', `byId('stage'); document.getElementById("nope"); document.querySelector('#gone');`],
      ['b.ts', `h.id = 'made'; el.innerHTML = '<h2 id="acc-title">'; document.getElementById('made');`],
      ['c.ts', `document.getElementById('acc-title'); document.getElementById('stage');`],
    ] as const;
    expect(unknownLookups(files, (id) => doc.getElementById(id) !== null)).toEqual(['a.ts: #nope', 'a.ts: #gone']);
  });
});
