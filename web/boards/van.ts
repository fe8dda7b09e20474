// The delivery van in the street, with the store's logo or name on its side.
// Its trips come with the deliveries; here it stands at its spot.
import { Box3, Group, type Object3D, Vector3 } from 'three';
import { PALETTE } from '../toolkit/palette';
import { brandPalette } from '../toolkit/brand';
import { fitFont, makeCanvasPanel, makePanelMesh, type CanvasPanel } from '../toolkit/canvas-panel';
import type { StoreIdentity } from '../toolkit/identity';
import { isVillage } from '../toolkit/looks';
import { loadLogoCanvas } from '../toolkit/logos';
import type { Trash } from '../toolkit/trash';

/** Where the van parks: at x 9.5, `dz` metres in front of the floor's front edge. */
export const VAN_SPOT = Object.freeze({ x: 9.5, dz: 4.1 });

/** The side panel: a brand strip along the bottom, the logo or else the name above it. */
export function drawVanPanel(panel: CanvasPanel, store: StoreIdentity, logo: HTMLCanvasElement | null): void {
  const { c, w: W, h: H } = panel;
  const palette = brandPalette(store.color);
  c.clearRect(0, 0, W, H);
  c.fillStyle = palette?.base ?? PALETTE.teal;
  c.fillRect(0, 0.84 * H, W, 0.16 * H);
  if (logo) {
    const k = Math.min((0.8 * W) / logo.width, (0.62 * H) / logo.height);
    const w = logo.width * k;
    const h = logo.height * k;
    c.drawImage(logo, (W - w) / 2, 0.43 * H - h / 2, w, h);
  } else {
    c.fillStyle = palette?.dark ?? PALETTE.ink;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    fitFont(c, store.name, 800, 0.3 * H, 0.86 * W);
    c.fillText(store.name, W / 2, 0.44 * H);
  }
  panel.tex.needsUpdate = true;
}

export class Van {
  readonly body = new Group();
  parked = false;

  constructor(model: Object3D, store: StoreIdentity, trash: Trash) {
    const copy = model.clone(true);
    this.body.add(copy);
    const box = new Box3().setFromObject(copy);
    const size = box.getSize(new Vector3());
    const panel = makeCanvasPanel(256, isVillage() ? 142 : 156, trash, true);
    drawVanPanel(panel, store, null);
    if (store.logo) loadLogoCanvas(store.logo, (logo) => drawVanPanel(panel, store, logo));
    // on the long side that faces the street and the camera
    const w = 0.45 * size.x;
    const side = makePanelMesh(panel.mat, w, (w * panel.h) / panel.w, (box.min.x + box.max.x) / 2, box.min.y + 0.55 * size.y, box.max.z + 0.005);
    this.body.add(side);
    this.place();
  }

  /** Parked (true) it stands at its spot whatever its trip; false lets it follow its trip. */
  park(parked: boolean): void {
    this.parked = parked;
    this.place();
  }

  private place(): void {
    this.body.visible = true;
    this.body.position.x = 0;
    this.body.rotation.z = 0;
    this.body.updateMatrix();
  }
}
