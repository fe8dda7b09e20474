// The point in the shop's own pass where the town and its folk go in: after
// every opaque part of the shop, so each town pixel the shop covers fails the
// depth test before it is shaded (on a software renderer shading is most of a
// frame), and before the see-through parts, which blend over the town as they
// always did. It is an empty mesh sorted last among the opaque ones; its draw
// hook draws the town, and it draws nothing itself.
import { BufferGeometry, Group, Mesh, MeshBasicMaterial, type Object3D } from 'three';
import { LAYER_BODY } from './layers';

/** Sorts after every opaque piece of the shop (groups' orders come first in the renderer's sort). */
const LAST = 1e9;

export class BackdropSlot {
  /** Goes into the shop scene once. */
  readonly root: Object3D = new Group();
  private readonly hook: Mesh;
  /** What the slot draws in the pass under way; nothing outside it. */
  private behind: (() => void) | null = null;

  constructor() {
    this.root.name = 'backdrop-slot';
    this.root.renderOrder = LAST;
    // no position attribute: the renderer sets its program up and draws nothing
    this.hook = new Mesh(new BufferGeometry(), new MeshBasicMaterial({ colorWrite: false, depthWrite: false, depthTest: false }));
    this.hook.renderOrder = LAST;
    this.hook.frustumCulled = false;
    this.hook.raycast = () => {};
    this.hook.layers.set(LAYER_BODY);
    this.hook.onBeforeRender = () => {
      const behind = this.behind;
      // once a pass: a pass drawn from inside it sees no town again
      this.behind = null;
      behind?.();
    };
    this.root.add(this.hook);
  }

  /** Runs `pass`, drawing `behind` inside it where the shop's opaque parts end. */
  around(behind: () => void, pass: () => void): void {
    this.behind = behind;
    try {
      pass();
    } finally {
      // a pass that never reached the slot (nothing but the slot drawn) still draws what is behind
      const missed = this.behind;
      this.behind = null;
      missed?.();
    }
  }

  dispose(): void {
    this.root.removeFromParent();
    this.hook.geometry.dispose();
    (this.hook.material as MeshBasicMaterial).dispose();
  }
}
