// What the page keeps for one look alone: the makers' shared parts, the
// village's textured materials, boxes and pictures, and each look's paving
// pictures and town ground. The caches themselves stay with their makers;
// the scene's world is the one place that frees them: the makers' parts at a
// new look, the other look's share once a build's town is in (nothing of it
// is drawn then), and everything when the scene ends.
import type { Disposable } from '../base/lifecycle';
import type { LookId } from '../data/types';
import { emptyGroundTextures, keepOnlyGroundTexturesOf } from '../outdoors/ground';
import { emptyTownGround, keepOnlyTownGroundOf } from '../outdoors/town';
import { emptyMakerCaches } from '../toolkit/caches';
import { emptyVillageMaterials } from '../toolkit/materials';

export class LookCaches implements Disposable {
  /** Meshes made before keep disposed parts, so everything built with the makers is rebuilt next. */
  emptyMakers(): void {
    emptyMakerCaches();
  }

  keepOnly(look: LookId): void {
    const village = look === 'village';
    if (!village) emptyVillageMaterials();
    keepOnlyGroundTexturesOf(village);
    keepOnlyTownGroundOf(village);
  }

  dispose(): void {
    emptyMakerCaches();
    emptyVillageMaterials();
    emptyGroundTextures();
    emptyTownGround();
  }
}
