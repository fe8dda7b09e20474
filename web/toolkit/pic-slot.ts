// A frame that shows a product picture fitted into its box, a resting
// material while there is none, and ignores pictures it no longer wants.
import { Mesh, MeshStandardMaterial, type Material, type Object3D } from 'three';
import { PictureState, acquirePicture, releasePicture, type PictureEntry } from './picture-cache';
import { unitPlane } from './unit-plane';

export class PicSlot {
  pic: PictureEntry | null = null;
  next: PictureEntry | null = null;
  want: string | null = null;

  constructor(
    readonly mesh: Mesh,
    public w: number,
    public h: number,
    readonly unit = 1,
    readonly rest: Material | null = null,
    readonly restW = w,
    readonly restH = h,
    readonly card: Object3D | null = null,
    readonly changed: ((shown: boolean) => void) | null = null,
  ) {
    this.fit();
  }

  /** Shows the picture at the address, or none. */
  show(url: string | null | undefined): void {
    const address = url ?? null;
    if (address === this.want) return;
    this.want = address;
    if (this.next) {
      releasePicture(this.next);
      this.next = null;
    }
    if (!address) {
      this.take(null);
      return;
    }
    const e = acquirePicture(address);
    this.next = e;
    const arrived = () => {
      // A later show released this entry and took over; nothing to do.
      if (this.next !== e) return;
      this.next = null;
      if (e.state === PictureState.Ready) {
        this.take(e);
      } else {
        releasePicture(e);
        this.take(null);
      }
    };
    if (e.state === PictureState.Loading) e.waiting.push(arrived);
    else arrived();
  }

  /** Shows the entry (already held for this slot), letting go of the one shown before. */
  take(entry: PictureEntry | null): void {
    if (this.pic) releasePicture(this.pic);
    this.pic = entry;
    this.fit();
  }

  /** Sizes the mesh to the shown picture, the resting material or nothing. */
  fit(): void {
    const pic = this.pic && this.pic.state === PictureState.Ready && this.pic.mat ? this.pic : null;
    if (pic) {
      const a = pic.aspect;
      const [width, height] = a > this.w / this.h ? [this.w, this.w / a] : [this.h * a, this.h];
      this.mesh.material = pic.mat as MeshStandardMaterial;
      this.mesh.scale.set(width / this.unit, height / this.unit, 1);
      this.mesh.visible = true;
    } else if (this.rest) {
      this.mesh.material = this.rest;
      this.mesh.scale.set(this.restW / this.unit, this.restH / this.unit, 1);
      this.mesh.visible = true;
    } else {
      this.mesh.visible = false;
    }
    if (this.card) this.card.visible = !!pic;
    // The shop's objects do not update their matrices by themselves.
    this.mesh.updateMatrix();
    this.changed?.(!!pic);
  }

  dispose(): void {
    if (this.next) releasePicture(this.next);
    if (this.pic) releasePicture(this.pic);
    this.next = null;
    this.pic = null;
  }
}

let cardMaterial: MeshStandardMaterial | null = null;

/** A white backing for a picture of w × h, hidden until a slot shows a picture. */
export function makePictureCard(w: number, h: number): Mesh {
  cardMaterial ??= new MeshStandardMaterial({ color: '#ffffff', roughness: 1, metalness: 0 });
  const card = new Mesh(unitPlane(), cardMaterial);
  card.scale.set(w, h, 1);
  card.receiveShadow = true;
  card.visible = false;
  return card;
}
