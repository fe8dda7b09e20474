// Stand-ins and wall fixing shared by the catalogue's builders: a plain board on a
// foot where a look lacks a piece's model, and hanging a piece flat on a wall.
import { Box3, Group, type Object3D } from 'three';
import { makeBox } from '../toolkit/makers';

/** A plain board of w × h on its foot, in one colour: what a row shows while its model is missing. */
export function makePlaceholderBoard(w: number, h: number, colour: string): Group {
  const group = new Group();
  const board = makeBox(w, 0.7 * h, 0.08, colour, 0.04);
  board.position.y = 0.62 * h;
  const foot = makeBox(0.9 * w, 0.06, 0.4, colour, 0.03);
  foot.position.y = 0.03;
  group.add(board, foot);
  return group;
}

/** Hangs the object on the wall plane (z 0): its lowest point at `height`, its back just in front. */
export function mountOnWall(object: Object3D, height: number): Group {
  object.updateMatrixWorld(true);
  const box = new Box3().setFromObject(object);
  object.position.set(0, object.position.y + height - box.min.y, object.position.z + 0.008 - box.min.z);
  const group = new Group();
  group.add(object);
  return group;
}
