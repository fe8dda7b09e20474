// Whether anything the shadow maps are drawn from changed since they were
// last drawn: the casting lights and their shadow cameras, and every caster
// the maps would draw (where it stands, its bones, its instances, its shape
// and whether it shows). A still shop then keeps its maps instead of drawing
// them again on every frame.
import type { Camera, InstancedMesh, Layers, Light, LightShadow, Material, Matrix4, Object3D, SkinnedMesh } from 'three';

type ShadowLight = Light & { shadow: LightShadow; target?: Object3D };

export class ShadowCasters {
  private seen: number[] = [];
  private next: number[] = [];
  private at = 0;
  private differs = false;

  /**
   * Reads what the maps of `scene`'s lights would be drawn from, as the
   * renderer picks it for `camera` (world matrices must be up to date), and
   * answers whether it differs from the last reading.
   */
  changed(scene: Object3D, camera: Camera): boolean {
    this.at = 0;
    this.differs = false;
    const lights: ShadowLight[] = [];
    scene.traverseVisible((o) => {
      const light = o as ShadowLight;
      if (light.isLight && light.castShadow && light.shadow && o.layers.test(camera.layers)) lights.push(light);
    });
    for (const light of lights) {
      const shadow = light.shadow;
      this.put(light.id);
      this.matrix(light.matrixWorld);
      if (light.target) this.matrix(light.target.matrixWorld);
      this.matrix(shadow.camera.projectionMatrix);
      this.put(shadow.mapSize.x);
      this.put(shadow.mapSize.y);
      const layers = (shadow.camera.layers.mask & 0xfffffffe) !== 0 ? shadow.camera.layers : camera.layers;
      this.casters(scene, layers);
    }
    const differs = this.differs || this.at !== this.seen.length;
    [this.seen, this.next] = [this.next, this.seen];
    this.seen.length = this.at;
    return differs;
  }

  private casters(o: Object3D, layers: Layers): void {
    if (!o.visible) return;
    const mesh = o as Partial<InstancedMesh & SkinnedMesh> & Object3D;
    if (o.castShadow && o.layers.test(layers) && (mesh.isMesh || (o as { isLine?: boolean }).isLine || (o as { isPoints?: boolean }).isPoints)) {
      this.put(o.id);
      this.matrix(o.matrixWorld);
      const materials = (Array.isArray(mesh.material) ? mesh.material : [mesh.material]) as (Material | undefined)[];
      for (const m of materials) this.put(m && m.visible ? m.id : -1);
      const geometry = mesh.geometry;
      if (geometry) {
        this.put(geometry.id);
        this.put(geometry.drawRange.start);
        this.put(geometry.drawRange.count);
        this.put((geometry.attributes.position as { version?: number } | undefined)?.version ?? -1);
      }
      if (mesh.isInstancedMesh && mesh.instanceMatrix) {
        this.put(mesh.count ?? 0);
        this.put(mesh.instanceMatrix.version);
      }
      if (mesh.isSkinnedMesh && mesh.skeleton) for (const bone of mesh.skeleton.bones) this.matrix(bone.matrixWorld);
    }
    for (const child of o.children) this.casters(child, layers);
  }

  private matrix(m: Matrix4): void {
    for (const v of m.elements) this.put(v);
  }

  private put(v: number): void {
    const i = this.at++;
    if (!this.differs && this.seen[i] !== v) this.differs = true;
    this.next[i] = v;
  }
}
