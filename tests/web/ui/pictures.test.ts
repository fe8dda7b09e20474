// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { dropSettingsStore, settingsStore } from '../../../web/data/settings';
import {
  activityIcon, faceHtml, fillIcons, fillThumbs, forgetFailedPictures, ICONS, iconMarkup, productThumb,
  setFaceIconUrl, STORE_TYPE_LABELS, storeMark, swapLookIcons, VILLAGE_ICON_NAMES, watchPictureLoads,
} from '../../../web/ui';
import { STORE_TYPES } from '../../../web/data/vocabulary';

let restore: () => void;
beforeEach(() => {
  dropSettingsStore();
  restore = installSeams({ storage: new MemoryStorage(), onStorage: () => () => {} });
  document.body.innerHTML = '';
  watchPictureLoads();
});
afterEach(() => {
  forgetFailedPictures();
  setFaceIconUrl(null);
  dropSettingsStore();
  restore();
});

const fail = (img: Element) => img.dispatchEvent(new Event('error'));

// An icon's size and drawing, from markup or from a filled element.
function drawn(from: Element | string): [string | null, string[]] {
  const host = typeof from === 'string' ? Object.assign(document.createElement('div'), { innerHTML: from }) : from;
  const svg = host.querySelector('svg')!;
  return [svg.getAttribute('width'), Array.from(svg.querySelectorAll('path'), (p) => p.getAttribute('d') ?? '')];
}

describe('icons in the page', () => {
  it('fills each placeholder once, at its size or 18', () => {
    document.body.innerHTML = '<i id="a" data-icon="check"></i><i id="b" data-icon="cog" data-size="0"></i><i id="c" data-icon="nope" data-size="14"></i>';
    fillIcons();
    const a = document.getElementById('a')!;
    expect(a.hasAttribute('data-icon')).toBe(false);
    expect(a.querySelector('svg')?.getAttribute('width')).toBe('18');
    expect(a.querySelector('path')?.getAttribute('d')).toBe(/d="([^"]+)"/.exec(ICONS.check)![1]);
    expect(document.querySelector('#b svg')?.getAttribute('width')).toBe('18');
    const c = document.querySelector('#c svg')!;
    expect([c.getAttribute('width'), c.getAttribute('viewBox'), c.children.length]).toEqual(['14', '0 0 24 24', 0]);
    a.innerHTML = '<b>kept</b>';
    fillIcons();
    expect(a.innerHTML).toBe('<b>kept</b>');
  });
});

describe('activity pictures', () => {
  it('turns a failed picture into its kind icon and never asks for it again', () => {
    document.body.innerHTML = `<div id="row">${activityIcon('add_to_cart', 25).source}</div>`;
    const img = document.querySelector('img.act')!;
    expect([img.getAttribute('src'), img.getAttribute('data-act')]).toEqual(['/icons/add_to_cart.png', 'add_to_cart']);
    fail(img);
    expect(drawn(document.querySelector('#row .act-alt')!)).toEqual(drawn(iconMarkup('cart', 18).source));
    expect(document.querySelector('img.act')).toBeNull();
    expect(activityIcon('add_to_cart', 26).source).toBe(`<span class="act-alt">${iconMarkup('cart', 19).source}</span>`);
  });

  it('drops marks from the picture name; an unlisted name falls back to the pulse', () => {
    document.body.innerHTML = activityIcon('add to-cart!').source;
    const img = document.querySelector('img.act')!;
    expect(img.getAttribute('src')).toBe('/icons/addtocart.png');
    fail(img);
    expect(drawn(document.querySelector('body > .act-alt')!)).toEqual(drawn(iconMarkup('activity', 17).source));
  });
});

describe('product thumbnails', () => {
  const event = { activity: 'product_view', handle: 'blue-mug' };

  it('shows a known picture at its width without a referrer', () => {
    document.body.innerHTML = productThumb('ic', { ...event, image: 'https://cdn.shopify.com/s/mug.jpg' }, 64).source;
    const img = document.querySelector('.ic.pic .thumb.loading img.thumb-img')!;
    expect(img.getAttribute('src')).toBe('https://cdn.shopify.com/s/mug.jpg?width=64');
    expect(img.getAttribute('referrerpolicy')).toBe('no-referrer');
    img.dispatchEvent(new Event('load'));
    expect(img.parentElement!.classList.contains('loading')).toBe(false);
  });

  it('waits on the handle, then fills in the picture', () => {
    document.body.innerHTML = productThumb('ic', event, 48).source + productThumb('ic', { activity: 'enter', handle: 'other' }).source;
    const wait = document.querySelector('[data-pic="blue-mug"]')!;
    expect(wait.getAttribute('data-w')).toBe('48');
    expect(document.querySelectorAll('.pic-badge img.act, .pic-plain img.act')).toHaveLength(4);
    fillThumbs('blue-mug', 'https://cdn.shopify.com/s/mug.jpg');
    expect(wait.hasAttribute('data-pic')).toBe(false);
    expect(wait.querySelector('img.thumb-img')?.getAttribute('src')).toBe('https://cdn.shopify.com/s/mug.jpg?width=48');
    expect(document.querySelector('[data-pic="other"]')).not.toBeNull();
  });

  it('falls back to the plain picture when no address comes or the picture fails', () => {
    document.body.innerHTML = `<p id="one">${productThumb('ic', event).source}</p><p id="two">${productThumb('ic', { ...event, handle: 'jug' }).source}</p>`;
    fillThumbs('blue-mug', null);
    expect(document.querySelector('#one .pic')).toBeNull();
    expect(document.querySelector('#one .thumb')).toBeNull();
    expect(document.querySelector('#one .pic-plain img.act')).not.toBeNull();
    fillThumbs('jug', 'https://cdn.shopify.com/s/jug.jpg');
    fail(document.querySelector('#two img.thumb-img')!);
    expect(document.querySelector('#two .pic, #two .thumb')).toBeNull();
  });

  const plain: [string, object][] = [
    ['no handle', { activity: 'search' }],
    ['an image known to be missing', { activity: 'search', handle: 'mug', image: null }],
    ['a handle with marks', { activity: 'search', handle: 'mug"><b>' }],
    ['an unsafe address', { activity: 'search', image: 'javascript:alert(1)' }],
  ];
  it.each(plain)('shows the plain picture for %s', (_what, item) => {
    expect(productThumb('ic', item as { activity: string }).source).toBe(`<span class="ic" aria-hidden="true">${activityIcon('search', 26).source}</span>`);
  });
});

describe('store marks and faces', () => {
  it('draws only safe logos and escapes the rest', () => {
    expect(storeMark({ logo: 'https://cdn.shopify.com/logo.png?a=1&b="2"', name: 'x' }).source).toBe(
      '<span class="store-mark"><img src="https://cdn.shopify.com/logo.png?a=1&#38;b=&#34;2&#34;" alt="" draggable="false"></span>',
    );
    expect(storeMark({ logo: 'javascript:alert(1)', name: '  ébène' }).source).toBe('<span class="store-mark letter" aria-hidden="true" data-letter="É"></span>');
    expect(storeMark({ logo: null, name: '<b>' }).source).toContain('data-letter="&#60;"');
    expect(storeMark({ logo: null, name: '  ' }).source).toContain('data-letter="S"');
  });

  it('tints a face by a safe top colour and escapes the visitor', () => {
    setFaceIconUrl((v) => `/icons/face-${v.id.length % 2 ? 's2' : 's3'}.png`);
    const html = faceHtml({ id: 'a"b', name: '<Zed>', look: { top: 'red;x' } }).source;
    expect(html).toContain('--tint:color-mix(in srgb, #e9a98c 30%, #fff6ea)');
    expect(html).toContain('src="/icons/face-s2.png" data-face="a&#34;b" data-face-name="&#60;Zed&#62;"');
    expect(faceHtml({ id: 'v', name: null, look: { top: '#123' } }).source).toContain('color-mix(in srgb, #123 30%');
  });
});

describe('look swap', () => {
  it('knows the 44 pictures with a village drawing and a label for every store type', () => {
    expect(VILLAGE_ICON_NAMES.size).toBe(44);
    expect(['order', 'turtle', 'rabbit', 'stat-revenue'].every((n) => VILLAGE_ICON_NAMES.has(n))).toBe(true);
    expect(Object.keys(STORE_TYPE_LABELS).sort()).toEqual([...STORE_TYPES].sort());
  });

  it('swaps every look picture and face now, for panels added later and on each look change', async () => {
    setFaceIconUrl((v) => `/icons/${settingsStore.get().look === 'village' ? 'village/' : ''}face-${v.name ? 's4' : 's5'}.png`);
    settingsStore.set({ look: 'village' });
    document.body.innerHTML =
      '<img id="stat" src="/icons/stat-orders.png"><img id="app" src="/icons/app.png"><img id="coin" src="/icons/coin.svg">' +
      '<img id="face" src="/icons/face-shopper.png" data-face="v1" data-face-name="Bo"><img id="odd" src="/icons/village/unknown.png">';
    swapLookIcons();
    const src = (id: string) => document.getElementById(id)!.getAttribute('src');
    expect([src('stat'), src('app'), src('coin'), src('face'), src('odd')]).toEqual([
      '/icons/village/stat-orders.png', '/icons/app.png', '/icons/coin.svg', '/icons/village/face-s4.png', '/icons/village/unknown.png',
    ]);
    const panel = document.createElement('div');
    panel.innerHTML = activityIcon('order').source + faceHtml({ id: 'v2', name: null }).source;
    document.body.appendChild(panel);
    const lone = document.createElement('img');
    lone.setAttribute('src', '/icons/turtle.png');
    document.body.appendChild(lone);
    await new Promise((r) => setTimeout(r, 0));
    expect(panel.querySelector('img.act')!.getAttribute('src')).toBe('/icons/village/order.png');
    expect(panel.querySelector('img[data-face]')!.getAttribute('src')).toBe('/icons/village/face-s5.png');
    expect(lone.getAttribute('src')).toBe('/icons/village/turtle.png');
    settingsStore.set({ look: 'soft-clay' });
    expect([src('stat'), src('face'), lone.getAttribute('src')]).toEqual(['/icons/stat-orders.png', '/icons/face-s4.png', '/icons/turtle.png']);
    expect(panel.querySelector('img.act')!.getAttribute('src')).toBe('/icons/order.png');
  });
});
