// The speech bubbles over the figures: small HTML cards on the "talks" layer,
// kept in step with the 3D view after each drawn frame. A card is rebuilt only
// when what it shows changes; otherwise only its place and scale move.
import { safePictureUrl } from '../data/pictures';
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

  placeBubbles(view: BubbleView): void {
    const scale = bubbleScale(view.zoom, view.height);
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
        this.fillBubble(el, bubble.icon, pic, animate);
        el.dataset.icon = bubble.icon;
        el.dataset.pic = pic;
        el.dataset.handle = handle;
      }
      const p = agent.root.position;
      const q = view.project(p.x, p.y + (agent.visitor.vip ? VIP_HEAD : HEAD), p.z);
      const px = ((q.x + 1) / 2) * view.width;
      const py = ((1 - q.y) / 2) * view.height;
      el.style.display = '';
      el.style.transform = `translate(${px.toFixed(1)}px, ${py.toFixed(1)}px) scale(${scale})`;
      el.classList.toggle('on', agent === view.selected);
    }
  }

  fillBubble(el: HTMLElement, icon: string, picture: string, animate: boolean): void {
    const document = this.layer.ownerDocument;
    const card = document.createElement('div');
    card.className = 'talk-in';
    if (picture !== '') card.classList.add('pic', 'wait');
    if (!animate) card.classList.add('still');
    const ic = document.createElement('img');
    ic.src = iconUrl(icon);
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
      }
      const bar = document.createElement('div');
      bar.className = 'talk-load';
      card.appendChild(bar);
    }
    card.appendChild(ic);
    el.replaceChildren(card);
  }
}
