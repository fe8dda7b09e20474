// The modelled season pieces: a copy of the look's model of the piece's name,
// or a rounded block without one, with a live card (floor and street pieces)
// or a fixed one (pieces hung in the window).
import { Box3, Group, type Object3D, Vector3 } from 'three';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { makeBox } from '../toolkit/makers';
import type { AccessoryModels } from './accessory-row';
import { isBuilding, onStatsChange } from './displays';
import { registerInspectable, type InspectCard } from './inspect';
import type { SeasonCardMaker } from './season-cards';

/** Tones shared by the season pieces and other decorations: the built pieces' own. */
export { CREAM_PAPER, DARK_TRIM, LIGHT_WOOD } from './fallbacks';

/** A copy of the named model, or a rounded block 0.6 × height × 0.6 standing on the floor. */
export function seasonModelOrBlock(models: AccessoryModels | null, id: string, colour: string, height: number): Object3D {
  const model = models?.props.get(id);
  if (model) return model.clone(true);
  const block = makeBox(0.6, height, 0.6, colour, 0.12);
  block.position.y = height / 2;
  const g = new Group();
  g.add(block);
  return g;
}

export function buildSeasonModel(models: AccessoryModels | null, id: string, cardOf: SeasonCardMaker, yaw = 0): Group {
  const piece = seasonModelOrBlock(models, id, '#c9a26a', 1.2);
  piece.rotation.y = yaw;
  const group = new Group();
  group.name = id;
  group.add(piece);
  let latest: LiveStatsData | null = null;
  if (isBuilding()) {
    latest = liveStats.data();
    onStatsChange((data) => (latest = data));
  }
  registerInspectable(group, id, () => cardOf(latest ?? liveStats.data()));
  return group;
}

/** Moves the piece so its box's centre is at x 0 and 2.13 m up, its back 0.07 m in front of the wall. */
export function hangInWindow(piece: Object3D, id: string): Group {
  const box = new Box3().setFromObject(piece);
  const group = new Group();
  group.name = id;
  if (!box.isEmpty()) {
    const c = box.getCenter(new Vector3());
    piece.position.x -= c.x;
    piece.position.y += 2.13 - c.y;
    piece.position.z += 0.07 - box.min.z;
  }
  group.add(piece);
  return group;
}

export function buildSeasonWallPiece(models: AccessoryModels | null, id: string, card: Readonly<InspectCard>): Group {
  const group = hangInWindow(seasonModelOrBlock(models, id, '#e8b54a', 0.44), id);
  registerInspectable(group, id, () => ({ ...card, rows: [] }));
  return group;
}
