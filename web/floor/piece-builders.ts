// Pieces built in code, for a look whose model set lacks the piece's kind.
// Each stands on y = 0 and faces +z.
import type { Mesh, Object3D } from 'three';
import { Group } from 'three';
import {
  makeBox, makeCylinder, makeExtruded, makeGroup, makeSignPlane, makeSphere, placeAt,
} from '../toolkit/makers';
import { heartShape, starShape } from '../toolkit/shapes';

/** The two scheme colours the built pieces use. */
export interface PieceScheme {
  wood: string;
  accent: string;
}

export const GOODS_COLOURS: readonly string[] = Object.freeze([
  '#d9534f', '#3f8f8a', '#e8a33d', '#5b7fbf', '#e9d8c0', '#7a9a6a', '#c96f8f', '#3d4a5c',
]);

/** Where floor decorations without a spot of their own go. */
export const FLOOR_THING_SPOTS: readonly Readonly<{ x: number; z: number }>[] = Object.freeze(
  [[10.4, 10.4], [3.5, 5.45], [13.2, 6.3], [2.25, 7.4], [5, 8], [9.95, 7.9]].map(([x, z]) => Object.freeze({ x: x!, z: z! })),
);

const goods = (i: number) => GOODS_COLOURS[((i % 8) + 8) % 8] as string;

const tilted = <T extends Object3D>(o: T, rx: number): T => {
  o.rotation.x = rx;
  return o;
};

function shelves(s: PieceScheme): Object3D {
  const g = makeGroup(placeAt(makeBox(3, 2.2, 0.12, s.wood), 0, 1.1, -0.3));
  [0.45, 1.1, 1.75].forEach((y, shelf) => {
    g.add(placeAt(makeBox(3, 0.08, 0.7, s.wood, 0.02), 0, y, 0));
    for (let k = 0; k < 5; k++) {
      const x = -1.15 + 0.58 * k;
      if (shelf === 0) {
        g.add(placeAt(makeBox(0.34, 0.14, 0.2, goods(k + 3 * shelf), 0.02), x, y + 0.11, 0));
      } else {
        g.add(placeAt(makeBox(0.42, 0.1, 0.42, goods(k + 3 * shelf), 0.03), x, y + 0.09, 0));
        if ((k + shelf) % 2 === 1) g.add(placeAt(makeBox(0.42, 0.1, 0.42, goods(k + shelf + 4), 0.03), x, y + 0.19, 0));
      }
    }
  });
  return g;
}

function mirror(s: PieceScheme): Object3D {
  const glass = makeGroup(makeBox(0.8, 1.9, 0.1, s.wood), placeAt(makeBox(0.62, 1.7, 0.02, '#dfeef0', 0.005), 0, 0, 0.05));
  return makeGroup(placeAt(tilted(glass, -0.14), 0, 1, 0));
}

function rack(): Object3D {
  const g = makeGroup(placeAt(makeBox(2, 0.08, 0.7, '#e8c9a0'), 0, 0.04, 0));
  for (const x of [-0.9, 0.9]) g.add(placeAt(makeCylinder(0.035, 0.035, 1.5, '#6d6470'), x, 0.79, 0));
  const bar = placeAt(makeCylinder(0.03, 0.03, 1.86, '#6d6470'), 0, 1.52, 0);
  bar.rotation.z = Math.PI / 2;
  g.add(bar);
  for (let k = 0; k < 8; k++) {
    const long = k % 3 === 0 ? 0.95 : 0.7;
    g.add(placeAt(makeBox(0.16, long, 0.5, goods(k), 0.04), -0.74 + 0.21 * k, 1.47 - long / 2, 0));
  }
  return g;
}

function table(s: PieceScheme): Object3D {
  const g = makeGroup(placeAt(makeCylinder(0.95, 0.95, 0.12, s.wood), 0, 0.62, 0));
  for (const x of [-0.55, 0.55]) for (const z of [-0.55, 0.55]) g.add(placeAt(makeCylinder(0.08, 0.08, 0.56, s.wood), x, 0.28, z));
  g.add(
    placeAt(makeCylinder(0.2, 0.26, 0.7, '#e8907a'), 0, 1.03, 0),
    placeAt(makeCylinder(0.05, 0.05, 0.28, '#e8907a'), 0, 1.52, 0),
    placeAt(makeSphere(0.12, '#f0d9c0'), 0, 1.76, 0),
  );
  (['#d9534f', '#e9d8c0', '#3f8f8a'] as const).forEach((c, i) => {
    const a = (i / 3) * Math.PI * 2 + 0.5;
    g.add(placeAt(makeBox(0.4, 0.1, 0.4, c, 0.03), 0.6 * Math.cos(a), 0.73, 0.6 * Math.sin(a)));
  });
  return g;
}

function kiosk(s: PieceScheme): Object3D {
  const head = makeGroup(
    makeBox(0.7, 0.9, 0.12, '#efe2c8'),
    placeAt(makeBox(0.56, 0.7, 0.02, s.accent, 0.005), 0, 0.04, 0.065),
    placeAt(makeBox(0.56, 0.06, 0.06, '#f5ead8', 0.01), 0, -0.38, 0.09),
  );
  return makeGroup(
    placeAt(makeBox(0.6, 0.1, 0.5, '#e3d2b4'), 0, 0.05, 0),
    placeAt(makeBox(0.45, 1, 0.3, '#efe2c8'), 0, 0.6, 0),
    placeAt(tilted(head, -0.35), 0, 1.35, 0),
  );
}

function filters(s: PieceScheme): Object3D {
  const g = makeGroup(
    placeAt(makeBox(1, 0.06, 0.4, s.wood), 0, 0.03, 0),
    placeAt(makeBox(1.1, 0.9, 0.08, '#f5ead8'), 0, 1.25, 0),
  );
  for (const x of [-0.4, 0.4]) g.add(placeAt(makeBox(0.06, 1.7, 0.06, s.wood, 0.02), x, 0.85, -0.05));
  ([[1.5, '#d9534f', -0.25], [1.25, '#3f8f8a', 0], [1.0, '#e8a33d', 0.25]] as const).forEach(([y, c, x]) => {
    g.add(placeAt(makeBox(0.8, 0.025, 0.02, '#8d7f78', 0.005), 0, y, 0.05), placeAt(makeSphere(0.07, c), x, y, 0.07));
  });
  return g;
}

function wishlist(): Object3D {
  const heart = makeExtruded('heart', heartShape, 0.1, '#f2e2c6');
  heart.scale.setScalar(1.6);
  const g = makeGroup(heart);
  (['#d9534f', '#3f8f8a', '#e8a33d'] as const).forEach((c, i) => {
    g.add(placeAt(makeBox(0.16, 0.2, 0.02, c, 0.005), -0.22 + 0.22 * i, 0.05 - 0.08 * Math.abs(i - 1), 0.14));
  });
  return makeGroup(placeAt(g, 0, 1.9, -0.45));
}

function giftBox(side: number, colour: string, ribbon: string, x: number, z: number): Object3D {
  return placeAt(makeGroup(
    placeAt(makeBox(side, side, side, colour, 0.02), 0, side / 2, 0),
    placeAt(makeBox(1.03 * side, 1.03 * side, 0.18 * side, ribbon, 0.01), 0, side / 2, 0),
    placeAt(makeBox(0.18 * side, 1.03 * side, 1.03 * side, ribbon, 0.01), 0, side / 2, 0),
    placeAt(makeSphere(0.14 * side, ribbon), 0, side + 0.07 * side, 0),
  ), x, 0.67, z);
}

function bundle(s: PieceScheme): Object3D {
  const g = makeGroup(placeAt(makeBox(1.9, 0.1, 0.8, s.wood), 0, 0.62, 0));
  for (const x of [-0.8, 0.8]) for (const z of [-0.28, 0.28]) g.add(placeAt(makeBox(0.08, 0.57, 0.08, s.wood, 0.02), x, 0.285, z));
  g.add(
    giftBox(0.34, '#5fa08a', '#d9534f', -0.5, 0),
    giftBox(0.26, '#e8a33d', '#f5ead8', -0.08, 0.12),
    giftBox(0.3, '#d9534f', '#f5ead8', 0.4, -0.05),
    giftBox(0.2, '#5b7fbf', '#e8a33d', 0.72, 0.15),
  );
  return g;
}

function counter(s: PieceScheme): Object3D {
  const inner = makeGroup(
    placeAt(makeBox(0.9, 0.95, 2, s.wood), 0, 0.475, 0),
    placeAt(makeBox(0.7, 0.03, 1, '#5a5560', 0.01), 0, 0.965, 0.3),
    placeAt(makeBox(0.4, 0.28, 0.4, '#efe2c8', 0.03), 0, 1.09, -0.55),
    placeAt(makeBox(0.3, 0.2, 0.04, '#5a5560', 0.01), 0.1, 1.33, -0.55),
  );
  inner.rotation.y = -Math.PI / 2;
  return makeGroup(inner);
}

function podium(): Object3D {
  const star = makeExtruded('star', starShape, 0.12, '#e8b93a');
  star.scale.setScalar(1.5);
  return makeGroup(
    placeAt(makeBox(0.75, 0.75, 0.75, '#ec9a7e'), 0, 0.375, 0),
    placeAt(makeBox(0.76, 0.06, 0.02, '#e8b93a', 0.005), 0, 0.55, 0.38),
    placeAt(makeBox(0.76, 0.06, 0.02, '#e8b93a', 0.005), 0, 0.2, 0.38),
    placeAt(star, 0, 1.08, 0),
  );
}

function basket(colour: string, y: number): Object3D {
  return placeAt(makeGroup(
    placeAt(makeBox(0.7, 0.05, 0.5, colour, 0.01), 0, 0.025, 0),
    placeAt(makeBox(0.7, 0.24, 0.05, colour, 0.01), 0, 0.12, 0.225),
    placeAt(makeBox(0.7, 0.24, 0.05, colour, 0.01), 0, 0.12, -0.225),
    placeAt(makeBox(0.05, 0.24, 0.5, colour, 0.01), 0.325, 0.12, 0),
    placeAt(makeBox(0.05, 0.24, 0.5, colour, 0.01), -0.325, 0.12, 0),
  ), 0, y, 0);
}

function baskets(): Object3D {
  return makeGroup(...(['#cf5f4c', '#5fa08a', '#cf5f4c', '#cf5f4c'] as const).map((c, i) => basket(c, 0.12 * i)));
}

function cone(): Object3D {
  const sign = tilted(makeSignPlane('404', 0.34, 0.16, '#ffffff', '#3a3338'), -0.3);
  return makeGroup(
    placeAt(makeBox(0.6, 0.07, 0.6, '#e8843a', 0.02), 0, 0.035, 0),
    placeAt(makeCylinder(0.05, 0.24, 0.7, '#e8843a'), 0, 0.42, 0),
    placeAt(makeCylinder(0.12, 0.155, 0.12, '#ffffff'), 0, 0.52, 0),
    placeAt(sign, 0, 0.3, 0.2),
  );
}

function banner(): Object3D {
  return makeGroup(
    placeAt(makeBox(0.9, 0.06, 0.4, '#8d8f96', 0.02), 0, 0.03, 0),
    placeAt(makeCylinder(0.03, 0.03, 1.9, '#8d8f96'), 0, 0.95, -0.05),
    placeAt(makeBox(0.85, 1.5, 0.06, '#f5ead8', 0.02), 0, 1.15, 0),
    placeAt(makeSignPlane('%', 0.6, 0.6, '#f5ead8', '#d9534f'), 0, 1.2, 0.035),
  );
}

function video(s: PieceScheme): Object3D {
  return makeGroup(
    placeAt(makeBox(0.6, 0.06, 0.5, s.wood, 0.02), 0, 0.03, 0),
    placeAt(makeBox(0.12, 1, 0.12, s.wood, 0.02), 0, 0.56, 0),
    placeAt(makeBox(1.3, 0.85, 0.1, '#4a4650'), 0, 1.4, 0),
    placeAt(makeSignPlane('▶', 0.5, 0.5, '#4a4650', '#f0a53a'), 0, 1.4, 0.055),
  );
}

/** A disc stood on its edge, its round face towards +z. */
function upright(disc: Mesh): Mesh {
  disc.rotation.x = Math.PI / 2;
  return disc;
}

function recommend(s: PieceScheme): Object3D {
  return makeGroup(
    placeAt(makeBox(1.2, 1.5, 0.1, s.wood), 0, 0.75, -0.25),
    placeAt(makeBox(1.1, 0.05, 0.4, s.wood, 0.02), 0, 0.45, -0.05),
    placeAt(makeBox(1.1, 0.05, 0.4, s.wood, 0.02), 0, 1, -0.05),
    placeAt(makeBox(0.3, 0.3, 0.25, '#5fa08a'), 0, 0.625, -0.05),
    placeAt(makeBox(0.3, 0.3, 0.25, '#d9534f'), 0, 1.175, -0.05),
    upright(placeAt(makeCylinder(0.24, 0.24, 0.04, '#5b7fbf'), 0, 1.75, -0.18)),
    placeAt(makeSignPlane('👍', 0.4, 0.4, '#5b7fbf', '#ffffff'), 0, 1.75, -0.15),
  );
}

function plant(): Object3D {
  const g = makeGroup(placeAt(makeCylinder(0.26, 0.2, 0.4, '#c96a4a'), 0, 0.2, 0));
  for (let k = 0; k < 6; k++) {
    const a = (k / 6) * Math.PI * 2;
    const leaf = makeSphere(0.2, k % 2 ? '#74ad70' : '#5d9a62', 0.6, 1.5, 0.25);
    const holder = new Group();
    holder.rotation.y = a;
    leaf.position.set(0, 0.72 + 0.08 * (k % 3), 0.14);
    leaf.rotation.x = 0.5;
    holder.add(leaf);
    g.add(holder);
  }
  return g;
}

/** Piece kind → its built form; kinds missing here are built only from models. */
export const PIECE_BUILDERS: Readonly<Record<string, (scheme: PieceScheme) => Object3D>> = Object.freeze({
  shelves, mirror, rack, table, kiosk, filters, wishlist, bundle, counter, podium, baskets, cone, banner, video, recommend, plant,
});
