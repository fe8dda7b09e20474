// The till on the counter: the last order's total, moving aside for its
// product picture when one arrives.
import type { Mesh } from 'three';
import type { CanvasPanel } from './canvas-panel';
import { fitFont } from './canvas-panel';
import { Redraw } from './live-texture';
import { PicSlot } from './pic-slot';
import { CARD_LINE, LABEL_INK } from './tones';

export interface TillOrder {
  /** The total as shown. */
  amount: string;
  image?: string | null;
}

export class Till {
  order: TillOrder | null = null;
  withPic = false;
  readonly slot: PicSlot;
  private readonly redraw: Redraw;

  constructor(readonly face: CanvasPanel, picture: Mesh, w: number, h: number) {
    this.redraw = new Redraw(face.tex);
    this.slot = new PicSlot(picture, w, h, 1, null, w, h, null, (shown) => {
      if (shown === this.withPic) return;
      this.withPic = shown;
      this.draw();
    });
    this.draw();
  }

  show(order: TillOrder | null): void {
    this.order = order;
    this.draw();
    this.slot.show(order?.image ?? null);
  }

  /** Draws the face, uploaded only when what it shows changed. */
  draw(): void {
    const key = this.order ? `${this.order.amount}|${this.withPic}` : '';
    this.redraw.draw(key, () => this.paint());
  }

  private paint(): void {
    const { c, w: W, h: H } = this.face;
    c.fillStyle = '#ffffff';
    c.fillRect(0, 0, W, H);
    c.strokeStyle = CARD_LINE;
    c.lineWidth = 4;
    c.strokeRect(2, 2, W - 4, H - 4);
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    if (this.order) {
      const x = this.withPic ? 0.72 * W : W / 2;
      const room = this.withPic ? 0.5 * W : W - 36;
      c.fillStyle = '#857871';
      fitFont(c, 'Last order', 600, 19, room);
      c.fillText('Last order', x, 0.33 * H);
      c.fillStyle = LABEL_INK;
      fitFont(c, this.order.amount, 700, 46, room);
      c.fillText(this.order.amount, x, 0.62 * H);
    } else {
      c.fillStyle = '#ddd1c2';
      for (const dx of [-22, 0, 22]) {
        c.beginPath();
        c.arc(W / 2 + dx, H / 2, 5, 0, 2 * Math.PI);
        c.fill();
      }
    }
  }
}
