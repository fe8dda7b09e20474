// The staff's aprons in one world: the coat stands of the shop built last,
// the figures wearing an apron and the one apron material. Kept by the
// world's display registry, so the aprons go with the scene.
import type { CanvasTexture, Group, MeshStandardMaterial, Object3D } from 'three';
import type { Disposable } from '../base/lifecycle';

export interface Badge {
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  material: MeshStandardMaterial;
}

export interface Dressed {
  apron: Group;
  badge: Badge;
  n: number;
}

export class Wardrobe implements Disposable {
  /** The coat stands of the shop built last; a build starts with none. */
  stands = 0;
  readonly dressed = new Map<Object3D, Dressed>();
  apron: MeshStandardMaterial | null = null;
  /** The outfit and colour the apron material wears now. */
  colouredFor = '';

  /** Takes the apron off the figure and frees its badge. */
  takeOff(root: Object3D): void {
    const dressed = this.dressed.get(root);
    if (!dressed) return;
    dressed.apron.removeFromParent();
    dressed.badge.tex.dispose();
    dressed.badge.material.dispose();
    this.dressed.delete(root);
  }

  /** Takes every apron off and forgets the stands and the colour. */
  undressAll(): void {
    for (const root of [...this.dressed.keys()]) this.takeOff(root);
    this.stands = 0;
    this.colouredFor = '';
  }

  dispose(): void {
    this.undressAll();
    this.apron?.dispose();
    this.apron = null;
  }
}
