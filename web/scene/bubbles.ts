// The speech bubbles over the figures: small HTML cards on the "talks" layer,
// kept in step with the 3D view after each drawn frame. A card is rebuilt only
// when what it shows changes; otherwise only its place and scale move. Cards
// of neighbours that would cover each other are stacked: the one nearer the
// front keeps its place over the head, the one behind rises above it, and a
// card with no room within one card's height waits hidden until there is,
// so a crowd's cards never pile into a tower or cover one another.
import { safePictureUrl } from '../data/pictures';
import type { LookId } from '../data/types';
import { iconUrl } from '../toolkit/looks';
import type { ShopperAgent } from './shopper-agent';

/** What the bubbles need of the view each frame. */
export interface BubbleView {
  /** Shoppers first, then the shop assistants. */
  agents: Iterable<ShopperAgent>;
  /** A world point in normalised device coordinates. */
  project(x: number, y: number, z: number): { x: number; y: number };
  zoom: number;
  width: number;
  height: number;
  /** The upper floor is the one shown. */
  upper: boolean;
  selected: ShopperAgent | null;
}

const VIP_HEAD = 1.6;
const HEAD = 1.46;

/** A card's size in pixels before scaling, with and without a picture, and how far its bottom sits above the head point (the tail). */
export const CARD_PLAIN = { w: 38, h: 36 } as const;
export const CARD_PIC = { w: 46, h: 46 } as const;
export const CARD_TAIL = 10;
/** Room kept between two stacked cards, and how many cards a card may rise over. */
const STACK_GAP = 2;
const MAX_RISE = 1;
/** The share of the way to its new height a rising or sinking card moves per frame, so a passer-by does not make it jump. */
const RISE_EASE = 0.35;

/** A card's box on the stage in pixels. */
export interface CardBox {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** The box of a card whose head point projects to (px, py), at scale s, risen by `rise` pixels. */
export function cardBox(px: number, py: number, s: number, pic: boolean, rise = 0): CardBox {
  const size = pic ? CARD_PIC : CARD_PLAIN;
  const bottom = py - CARD_TAIL * s - rise;
  return { left: px - (size.w / 2) * s, right: px + (size.w / 2) * s, top: bottom - size.h * s, bottom };
}

const covers = (a: CardBox, b: CardBox): boolean =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

interface Placed {
  agent: ShopperAgent;
  el: HTMLElement;
  px: number;
  py: number;
  pic: boolean;
}

/**
 * A waiting card whose picture is already in shows it: a picture the page
 * has drawn before is there at once, and on a busy page its load event can
 * come seconds late, which left a card refilled for the shopper's next step
 * blank white all that while.
 */
function showIfLoaded(card: Element | null): void {
  if (!card?.classList.contains('wait')) return;
  const img = card.querySelector('img.talk-pic') as HTMLImageElement | null;
  if (img && img.complete && img.naturalWidth > 0) card.classList.remove('wait');
}

/** The bubble's scale for a camera zoom and stage height, as written into the style. */
export function bubbleScale(zoom: number, stageHeight: number): string {
  const s = Math.sqrt((zoom * stageHeight) / 820);
  return Math.min(1.9, Math.max(0.8, s)).toFixed(3);
}

export class SpeechBubbles {
  readonly layer: HTMLElement;
  readonly bubbleEls = new Map<ShopperAgent, HTMLElement>();
  /** Product handle to its picture address, or null when it has no usable one. */
  readonly productPics = new Map<string, string | null>();
  readonly brokenPics = new Set<string>();
  /** How far each card stands risen over its head point, in pixels. */
  readonly rises = new Map<ShopperAgent, number>();
  /** The agents whose cards had room in the last placement. */
  private roomy = new Set<ShopperAgent>();

  constructor(layer: HTMLElement) {
    this.layer = layer;
  }

  /** Records the picture found for a product (null: it has none). */
  productImage(handle: string, url: string | null | undefined): void {
    this.productPics.set(handle, safePictureUrl(url) ?? null);
  }

  dropBubble(agent: ShopperAgent): void {
    this.bubbleEls.get(agent)?.remove();
    this.bubbleEls.delete(agent);
    this.rises.delete(agent);
    this.roomy.delete(agent);
  }

  /** Hides every bubble (street mode); the next placement shows them again. */
  hideAll(): void {
    for (const el of this.bubbleEls.values()) el.style.display = 'none';
  }

  private pictureOf(agent: ShopperAgent): string {
    const b = agent.bubble;
    if (!b) return '';
    let pic = '';
    if (b.image) pic = safePictureUrl(b.image) ?? '';
    else if (b.handle) {
      const known = this.productPics.get(b.handle);
      pic = known === undefined ? '?' : (known ?? '');
    }
    if (pic.length > 1 && this.brokenPics.has(pic)) pic = '';
    return pic;
  }

  placeBubbles(look: LookId, view: BubbleView): void {
    const scale = bubbleScale(view.zoom, view.height);
    const shown: Placed[] = [];
    for (const agent of view.agents) {
      let el = this.bubbleEls.get(agent);
      const hidden = !agent.bubble || !agent.root.visible || (view.upper && agent.floor === 0 && !agent.onStairs);
      if (hidden) {
        if (el) el.style.display = 'none';
        continue;
      }
      const bubble = agent.bubble!;
      if (!el) {
        el = this.layer.ownerDocument.createElement('div');
        el.className = 'talk';
        this.layer.appendChild(el);
        this.bubbleEls.set(agent, el);
      }
      const pic = this.pictureOf(agent);
      const handle = bubble.handle ?? '';
      if (el.dataset.icon !== bubble.icon || el.dataset.pic !== pic) {
        const animate = el.dataset.icon !== bubble.icon || el.dataset.handle !== handle;
        this.fillBubble(look, el, bubble.icon, pic, animate);
        el.dataset.icon = bubble.icon;
        el.dataset.pic = pic;
        el.dataset.handle = handle;
      }
      const p = agent.root.position;
      const q = view.project(p.x, p.y + (agent.visitor.vip ? VIP_HEAD : HEAD), p.z);
      const px = ((q.x + 1) / 2) * view.width;
      const py = ((1 - q.y) / 2) * view.height;
      el.style.display = '';
      el.classList.toggle('on', agent === view.selected);
      showIfLoaded(el.firstElementChild);
      shown.push({ agent, el, px, py, pic: pic !== '' });
    }
    const room = this.stack(shown, Number(scale), view.selected);
    for (const { agent, el, px, py } of shown) {
      if (!room.has(agent)) {
        el.style.display = 'none';
        continue;
      }
      el.style.transform = `translate(${px.toFixed(1)}px, ${(py - (this.rises.get(agent) ?? 0)).toFixed(1)}px) scale(${scale})`;
    }
  }

  /**
   * Works out how far each card rises and which have room: the selected one
   * first, then those shown last frame (so a shown card does not give way
   * to a newcomer and flicker), each group front to back (lowest on the
   * stage first). A card keeps its place over the head unless it would cover
   * a card already placed, then rises just above it, by at most a card's
   * height; a card that still has no room is left out. Answers the agents
   * whose cards have room.
   */
  private stack(shown: Placed[], s: number, selected: ShopperAgent | null): Set<ShopperAgent> {
    const before = this.roomy;
    const rank = (c: Placed) => (c.agent === selected ? 2 : before.has(c.agent) ? 1 : 0);
    const order = [...shown].sort((a, b) => rank(b) - rank(a) || b.py - a.py);
    const placed: CardBox[] = [];
    const room = new Set<ShopperAgent>();
    for (const c of order) {
      // up to MAX_RISE cards over it, of either size
      const limit = MAX_RISE * (CARD_PIC.h * s + STACK_GAP) + 0.01;
      let rise = 0;
      let box = cardBox(c.px, c.py, s, c.pic, rise);
      for (let hit = placed.find((b) => covers(b, box)); hit && rise <= limit; hit = placed.find((b) => covers(b, box))) {
        rise += box.bottom - (hit.top - STACK_GAP);
        box = cardBox(c.px, c.py, s, c.pic, rise);
      }
      if (rise > limit && c.agent !== selected) {
        this.rises.delete(c.agent);
        continue;
      }
      if (rise > limit) {
        rise = 0;
        box = cardBox(c.px, c.py, s, c.pic);
      }
      // a card coming back into view stands at its place at once
      const was = before.has(c.agent) ? (this.rises.get(c.agent) ?? 0) : rise;
      let next = Math.abs(rise - was) < 0.5 ? rise : was + (rise - was) * RISE_EASE;
      // easing never slides a card over one already placed
      if (next !== rise && placed.some((b) => covers(b, cardBox(c.px, c.py, s, c.pic, next)))) next = rise;
      this.rises.set(c.agent, next);
      placed.push(cardBox(c.px, c.py, s, c.pic, next));
      room.add(c.agent);
    }
    this.roomy = room;
    return room;
  }

  fillBubble(look: LookId, el: HTMLElement, icon: string, picture: string, animate: boolean): void {
    const document = this.layer.ownerDocument;
    const card = document.createElement('div');
    card.className = 'talk-in';
    if (picture !== '') card.classList.add('pic', 'wait');
    if (!animate) card.classList.add('still');
    const ic = document.createElement('img');
    ic.src = iconUrl(look, icon);
    ic.alt = '';
    ic.draggable = false;
    if (picture !== '') {
      ic.className = 'talk-badge';
      if (picture !== '?') {
        const img = document.createElement('img');
        img.className = 'talk-pic';
        img.alt = '';
        img.draggable = false;
        img.referrerPolicy = 'no-referrer';
        img.addEventListener('load', () => card.classList.remove('wait'));
        img.addEventListener('error', () => this.brokenPics.add(picture));
        img.src = picture;
        card.appendChild(img);
        showIfLoaded(card);
      }
      const bar = document.createElement('div');
      bar.className = 'talk-load';
      card.appendChild(bar);
    }
    card.appendChild(ic);
    el.replaceChildren(card);
  }
}
