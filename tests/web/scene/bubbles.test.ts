// @vitest-environment happy-dom
import type { LookId } from '../../../web/data/types';
import { beforeEach, describe, expect, it } from 'vitest';
import { bubbleScale, SpeechBubbles, type BubbleView } from '../../../web/scene/bubbles';
import { ShopperAgent } from '../../../web/scene/shopper-agent';
import { FakeFigure, visitor } from './support';
import { homeFloor } from '../floor/support';
import { AgentPlaces } from '../../../web/scene/agent-places';

/** The look these tests build in (the default). */
const look: LookId = 'soft-clay';

const PIC = 'https://cdn.example.com/p/scarf.jpg';
let layer: HTMLElement;
let bubbles: SpeechBubbles;
let heights: number[];

function view(agents: ShopperAgent[], extra: Partial<BubbleView> = {}): BubbleView {
  return {
    agents,
    project: (x, y) => {
      heights.push(y);
      return { x: x / 10, y: 0 };
    },
    zoom: 1,
    width: 800,
    height: 820,
    upper: false,
    selected: null,
    ...extra,
  };
}

const home = homeFloor();

function agent(extra: Parameters<typeof visitor>[0] = {}): ShopperAgent {
  const a = new ShopperAgent(visitor(extra), new FakeFigure(), new AgentPlaces(() => home));
  a.place(2, 2, { x: 2, z: 3 });
  return a;
}

const card = (a: ShopperAgent): HTMLElement => bubbles.bubbleEls.get(a)!.querySelector('.talk-in') as HTMLElement;

beforeEach(() => {
  document.body.innerHTML = '<div class="talks"></div>';
  layer = document.querySelector('.talks') as HTMLElement;
  bubbles = new SpeechBubbles(layer);
  heights = [];
});

describe('speech bubbles', () => {
  it('shows a product view with its picture at once, badge last', () => {
    const a = agent();
    a.bubble = { icon: 'product_view', label: 'Viewed', handle: 'scarf', image: PIC };
    bubbles.placeBubbles(look, view([a]));
    const el = bubbles.bubbleEls.get(a)!;
    expect(el.className).toBe('talk');
    expect(el.dataset.pic).toBe(PIC);
    const c = card(a);
    expect(c.classList.contains('pic')).toBe(true);
    expect(c.classList.contains('wait')).toBe(true);
    const pic = c.querySelector('img.talk-pic') as HTMLImageElement;
    expect(pic.getAttribute('src')).toBe(PIC);
    expect(pic.referrerPolicy).toBe('no-referrer');
    expect(c.lastElementChild?.className).toBe('talk-badge');
    expect(c.querySelector('.talk-load')).not.toBeNull();
    pic.dispatchEvent(new Event('load'));
    expect(c.classList.contains('wait')).toBe(false);
  });

  it('waits with the loading bar for an unknown product picture, then swaps it in without a second pop', () => {
    const a = agent();
    a.bubble = { icon: 'product_view', label: 'Viewed', handle: 'scarf' };
    bubbles.placeBubbles(look, view([a]));
    expect(bubbles.bubbleEls.get(a)!.dataset.pic).toBe('?');
    const first = card(a);
    expect(first.classList.contains('still')).toBe(false);
    expect(first.querySelector('.talk-pic')).toBeNull();
    expect(first.querySelector('.talk-load')).not.toBeNull();
    bubbles.placeBubbles(look, view([a]));
    expect(card(a)).toBe(first);
    bubbles.productImage('scarf', PIC);
    bubbles.placeBubbles(look, view([a]));
    const second = card(a);
    expect(second).not.toBe(first);
    expect(second.classList.contains('still')).toBe(true);
    expect(second.querySelector('.talk-pic')?.getAttribute('src')).toBe(PIC);
  });

  it('shows a picture that is already in at once, and does not wait for a load event that comes late', () => {
    // the page has the picture: complete and drawn, its load event still queued behind a long frame
    const arrived = new Set<string>();
    const proto = window.HTMLImageElement.prototype;
    const complete = Object.getOwnPropertyDescriptor(proto, 'complete');
    const natural = Object.getOwnPropertyDescriptor(proto, 'naturalWidth');
    Object.defineProperty(proto, 'complete', { configurable: true, get(this: HTMLImageElement) { return arrived.has(this.getAttribute('src') ?? ''); } });
    Object.defineProperty(proto, 'naturalWidth', { configurable: true, get(this: HTMLImageElement) { return arrived.has(this.getAttribute('src') ?? '') ? 512 : 0; } });
    try {
      const a = agent();
      a.bubble = { icon: 'product_view', label: 'Viewed', handle: 'scarf', image: PIC };
      bubbles.placeBubbles(look, view([a]));
      expect(card(a).classList.contains('wait')).toBe(true);
      // the picture comes in; its load event does not come yet
      arrived.add(PIC);
      bubbles.placeBubbles(look, view([a]));
      expect(card(a).classList.contains('wait')).toBe(false);
      // the shopper's next step with the same product: the new card shows the picture from the start
      a.bubble = { icon: 'add_to_cart', label: 'Added', handle: 'scarf', image: PIC };
      bubbles.placeBubbles(look, view([a]));
      expect(card(a).querySelector('.talk-badge')).not.toBeNull();
      expect(card(a).classList.contains('wait')).toBe(false);
    } finally {
      if (complete) Object.defineProperty(proto, 'complete', complete);
      else delete (proto as { complete?: boolean }).complete;
      if (natural) Object.defineProperty(proto, 'naturalWidth', natural);
      else delete (proto as { naturalWidth?: number }).naturalWidth;
    }
  });

  it.each([
    ['recorded as having none', (b: SpeechBubbles) => b.productImage('scarf', null)],
    ['an unsafe address', (b: SpeechBubbles) => b.productImage('scarf', 'javascript:alert(1)')],
  ])('turns bubbles of a product %s into plain icons', (_, record) => {
    const a = agent();
    a.bubble = { icon: 'product_view', label: 'Viewed', handle: 'scarf' };
    bubbles.placeBubbles(look, view([a]));
    record(bubbles);
    bubbles.placeBubbles(look, view([a]));
    const c = card(a);
    expect(c.classList.contains('pic')).toBe(false);
    expect(c.querySelectorAll('img')).toHaveLength(1);
    expect(c.querySelector('img')!.className).toBe('');
  });

  it('never draws an unsafe event picture, and shows the plain icon once a picture fails', () => {
    const a = agent();
    a.bubble = { icon: 'product_view', label: 'Viewed', image: 'http://plain.example.com/x.jpg' };
    bubbles.placeBubbles(look, view([a]));
    expect(card(a).querySelector('.talk-pic')).toBeNull();
    a.bubble = { icon: 'product_view', label: 'Viewed', image: PIC };
    bubbles.placeBubbles(look, view([a]));
    card(a).querySelector('.talk-pic')!.dispatchEvent(new Event('error'));
    bubbles.placeBubbles(look, view([a]));
    expect(bubbles.bubbleEls.get(a)!.dataset.pic).toBe('');
    expect(card(a).querySelector('.talk-pic')).toBeNull();
  });

  it('floats a VIP bubble higher', () => {
    const a = agent({ vip: true });
    const b = agent();
    a.bubble = { icon: 'enter', label: 'Came in' };
    b.bubble = { icon: 'enter', label: 'Came in' };
    bubbles.placeBubbles(look, view([a, b]));
    expect(heights).toEqual([1.6, 1.46]);
  });

  it('hides bubbles downstairs while the upper floor is shown, but not those on the stairs', () => {
    const down = agent();
    const stairs = agent();
    const up = agent();
    // apart on the stage, so no card waits for room
    stairs.place(5, 2, { x: 5, z: 3 });
    up.place(8, 2, { x: 8, z: 3 }, 1);
    stairs.onStairs = true;
    for (const a of [down, stairs, up]) a.bubble = { icon: 'enter', label: 'Came in' };
    bubbles.placeBubbles(look, view([down, stairs, up], { upper: true }));
    const shown = (a: ShopperAgent) => bubbles.bubbleEls.get(a)?.style.display !== 'none' && bubbles.bubbleEls.has(a);
    expect([shown(down), shown(stairs), shown(up)]).toEqual([false, true, true]);
  });

  it('places, scales and marks the selected bubble, and drops it with its agent', () => {
    const a = agent();
    a.bubble = { icon: 'enter', label: 'Came in' };
    bubbles.placeBubbles(look, view([a], { selected: a, zoom: 4 }));
    const el = bubbles.bubbleEls.get(a)!;
    expect(el.style.transform).toBe('translate(480.0px, 410.0px) scale(1.900)');
    expect(el.classList.contains('on')).toBe(true);
    expect(bubbleScale(0.1, 820)).toBe('0.800');
    a.bubble = null;
    bubbles.placeBubbles(look, view([a]));
    expect(el.style.display).toBe('none');
    bubbles.dropBubble(a);
    expect(layer.children).toHaveLength(0);
  });

  it('stacks the bubbles of neighbours: the front one (or the selected one) stays over its head, the one behind rises just above it', () => {
    const [a, b, far] = [agent(), agent(), agent()];
    b.place(2.2, 2, { x: 2.2, z: 3 });
    far.place(6, 2, { x: 6, z: 3 });
    for (const x of [a, b, far]) x.bubble = { icon: 'enter', label: 'Came in' };
    const ys = (selected: ShopperAgent | null) => {
      for (let i = 0; i < 30; i++) bubbles.placeBubbles(look, view([a, b, far], { selected }));
      return [a, b, far].map((x) => /, ([\d.]+)px\)/.exec(bubbles.bubbleEls.get(x)!.style.transform)![1]);
    };
    // a plain card is 36 px high with its bottom 10 px over the head point; 2 px kept between stacked cards
    expect(ys(null)).toEqual(['410.0', '372.0', '410.0']);
    expect(ys(b)).toEqual(['372.0', '410.0', '410.0']);
  });

  it('never piles cards into a tower: one with no room within a card over its head waits hidden, and shows once there is room', () => {
    // five neighbours in a row on the stage, each a little behind the last
    const row = [0, 1, 2, 3, 4].map((k) => {
      const a = agent();
      a.place(2 + k * 0.1, 2, { x: 2, z: 3 });
      a.bubble = { icon: 'enter', label: 'Came in' };
      return a;
    });
    const shown = () => row.map((a) => bubbles.bubbleEls.get(a)!.style.display !== 'none');
    for (let i = 0; i < 30; i++) bubbles.placeBubbles(look, view(row));
    expect(shown()).toEqual([true, true, false, false, false]);
    // the first has said its piece: the next in line comes in, the one risen keeps its card
    row[0].bubble = null;
    for (let i = 0; i < 30; i++) bubbles.placeBubbles(look, view(row));
    expect(shown()).toEqual([false, true, true, false, false]);
    // the selected shopper's card always shows
    for (let i = 0; i < 30; i++) bubbles.placeBubbles(look, view(row, { selected: row[4] }));
    expect(shown()[4]).toBe(true);
  });
});
