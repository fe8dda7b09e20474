// The delivery van in the street, with the store's logo or name on its side.
// Each order sends it off along the street and back; orders during a trip
// add one more trip. With reduced motion it only vanishes for a moment.
import { Group, type Object3D } from 'three';
import type { LookId } from '../data/types';
import { brandPalette } from '../toolkit/brand';
import type { StoreIdentity } from '../toolkit/identity';
import { loadLogoCanvas } from '../toolkit/logos';
import type { DisposableStore } from '../base/lifecycle';
import { type BoardCanvas, boardPlace, clearBoard, fitFont, makeBoardCanvas, makeBoardPanel } from './board-kit';

/** Where the van parks: at x 9.5, `dz` metres in front of the floor's front edge. */
export const VAN_SPOT = Object.freeze({ x: 9.5, dz: 4.1 });

const TRIP = 13.5;
const CALM_TRIP = 5;

/** The side panel: a brand strip along the bottom, the logo or else the name above it. */
export function drawVanPanel(board: BoardCanvas, store: StoreIdentity, logo: HTMLCanvasElement | null): void {
  const { c, W, H, pal } = clearBoard(board);
  const brand = brandPalette(store.color, board.look);
  c.fillStyle = brand?.base ?? pal.teal;
  c.fillRect(0, 0.84 * H, W, H - 0.84 * H);
  if (logo) {
    const k = Math.min((0.8 * W) / logo.width, (0.62 * H) / logo.height);
    const w = logo.width * k;
    const h = logo.height * k;
    c.drawImage(logo, (W - w) / 2, 0.43 * H - h / 2, w, h);
  } else {
    c.fillStyle = brand?.dark ?? pal.ink;
    c.textAlign = 'center';
    fitFont(c, store.name, 0.3 * H, 0.86 * W, 800);
    c.fillText(store.name, W / 2, 0.44 * H);
  }
  board.tex.needsUpdate = true;
}

/** Where the body is at trip time t of a normal trip: shown, offset along the street, roll. */
export function vanPose(t: number): { visible: boolean; x: number; roll: number } {
  if (t < 3) return { visible: true, x: -26 * (t / 3) ** 2, roll: t < 0.4 ? -0.018 * Math.cos(1.25 * Math.PI * t) : 0 };
  if (t < 10) return { visible: false, x: 0, roll: 0 };
  const i = Math.max(0, 1 - (t - 10) / 3);
  return { visible: true, x: 22 * i * i * (1 + 0.6 * (1 - i)), roll: Math.abs(t - 13) < 0.5 ? 0.022 * Math.cos(Math.PI * (t - 13)) : 0 };
}

export class Van {
  readonly body = new Group();
  readonly panel: BoardCanvas;
  /** Time into the current trip; −1 while none runs. */
  t = -1;
  again = false;
  calm = false;
  calmNext = false;
  parked = false;

  constructor(look: LookId, model: Object3D, store: StoreIdentity, trash: DisposableStore) {
    this.body.add(model.clone(true));
    this.panel = makeBoardCanvas(look, boardPlace(look, 'van'));
    trash.add(this.panel.tex);
    trash.add(this.panel.mat);
    drawVanPanel(this.panel, store, null);
    if (store.logo) loadLogoCanvas(store.logo, (logo) => drawVanPanel(this.panel, store, logo));
    this.body.add(makeBoardPanel(this.panel));
    this.place();
  }

  /** The length of the current trip. */
  get trip(): number {
    return this.calm ? CALM_TRIP : TRIP;
  }

  /** An order came in. */
  call(reducedMotion: boolean): void {
    this.calmNext = reducedMotion;
    if (this.t >= 0) {
      this.again = true;
      return;
    }
    this.t = 0;
    this.calm = reducedMotion;
    this.place();
  }

  step(seconds: number): void {
    if (this.t < 0) return;
    this.t += seconds;
    if (this.t >= this.trip) {
      if (this.again) {
        this.t = 0;
        this.calm = this.calmNext;
      } else {
        this.t = -1;
      }
      this.again = false;
    }
    this.place();
  }

  /** Parked (true) it stands at its spot whatever its trip; false lets it follow its trip. */
  park(parked: boolean): void {
    this.parked = parked;
    this.place();
  }

  private place(): void {
    const idle = this.parked || this.t < 0;
    const pose = idle ? { visible: true, x: 0, roll: 0 } : this.calm ? { visible: false, x: 0, roll: 0 } : vanPose(this.t);
    this.body.visible = pose.visible;
    this.body.position.x = pose.x;
    this.body.rotation.z = pose.roll;
    this.body.updateMatrix();
  }
}
