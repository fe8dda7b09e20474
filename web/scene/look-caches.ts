// What the page keeps for one look alone: the village's textured materials,
// boxes and pictures, and each look's paving pictures and town ground. Once a
// build's town is in, nothing of the other look is drawn, so its share goes.
import type { LookId } from '../data/types';
import { keepOnlyGroundTexturesOf } from '../outdoors/ground';
import { keepOnlyTownGroundOf } from '../outdoors/town';
import { emptyVillageMaterials } from '../toolkit/materials';

export function keepOnlyLookCaches(look: LookId): void {
  const village = look === 'village';
  if (!village) emptyVillageMaterials();
  keepOnlyGroundTexturesOf(village);
  keepOnlyTownGroundOf(village);
}
