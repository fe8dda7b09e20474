// A season strand along the top of the back wall: twelve elements on a cord,
// one lit (or, for crayons, stood up) for each shopper in the shop now, from
// the middle outwards.
import {
  type BufferGeometry, CatmullRomCurve3, Color, ConeGeometry, CylinderGeometry, ExtrudeGeometry, Group, Mesh,
  MeshStandardMaterial, Object3D, Shape, SphereGeometry, TubeGeometry, Vector3,
} from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import { isHolidaySeason } from '../data/season-calendar';
import { liveStats } from '../data/live-stats';
import { glowingInstances } from '../toolkit/instance-glow';
import type { LookId } from '../data/types';
import { PALETTE } from '../toolkit/palette';
import { isBuilding, onStatsChange, trackDisposable } from './displays';
import { eavesLine, markHungAtEaves } from './eaves-line';
import { registerInspectable } from './inspect';

export type StrandKind = 'stars' | 'hearts' | 'flowers' | 'crayons' | 'leaves';

export const STRAND_ELEMENTS = 12;
/** Shoppers a preview (the sheet's thumbnail) shows lit. */
const PREVIEW_PRESENT = 6;
/** The snow on the wall top in the holiday season lifts what stands on it. */
export const SNOW_HOLD = 0.135;

export const STRAND_KINDS: Readonly<Record<StrandKind, Readonly<{
  cord: string; colours: readonly string[]; size: number; title: string; sub: string;
}>>> = Object.freeze({
  stars: { cord: '#c9a24a', colours: ['#e8b54a', '#f1d27a', '#d9d4c8'], size: 0.27, title: 'Gold star tinsel',
    sub: 'A star lights up for each shopper in your shop now.' },
  hearts: { cord: '#c96a7a', colours: ['#d9505f', '#ee8fa0', '#f3c0c8'], size: 0.26, title: 'String of hearts',
    sub: 'A heart lights up for each shopper in your shop now.' },
  flowers: { cord: '#7fa36a', colours: ['#f2c94c', '#ee9fb4', '#f6efe0', '#e8875f'], size: 0.26, title: 'Flower garland',
    sub: 'A flower opens for each shopper in your shop now.' },
  crayons: { cord: '#8a6a58', colours: ['#d9534a', '#4f8fd0', '#f2c24c', '#5fae6a', '#a06ac0'], size: 0.3,
    title: 'Crayon row', sub: 'A crayon stands up for each shopper in your shop now.' },
  leaves: { cord: '#8a5a3a', colours: ['#d9732e', '#c9463a', '#e8a63a', '#a3602e'], size: 0.27, title: 'Autumn leaf garland',
    sub: 'A leaf glows for each shopper in your shop now.' },
});

/** The village look's swagged cord. */
export const SWAG = Object.freeze({ span: 2.3, swags: 4, pinDrop: 0.03, sag: 0.02, radius: 0.013, size: 0.21 });

/** Indices of n elements lit from the middle outwards, ties by the lower index. */
export function middleOut(count: number, n: number): number[] {
  const mid = (count - 1) / 2;
  return [...Array(count).keys()].sort((a, b) => Math.abs(a - mid) - Math.abs(b - mid) || a - b).slice(0, n);
}

const frac = (v: number): number => v - Math.floor(v);

/** The heart outline, shared with the heart boxes. */
export function heartShape(): Shape {
  const s = new Shape();
  s.moveTo(0, -0.9);
  s.bezierCurveTo(-1.1, -0.1, -0.9, 0.95, 0, 0.45);
  s.bezierCurveTo(0.9, 0.95, 1.1, -0.1, 0, -0.9);
  return s;
}

function outline(kind: Exclude<StrandKind, 'crayons'>): Shape {
  const s = new Shape();
  if (kind === 'hearts') return heartShape();
  if (kind === 'leaves') {
    s.moveTo(0, -1);
    s.bezierCurveTo(0.75, -0.5, 0.75, 0.5, 0, 1);
    s.bezierCurveTo(-0.75, 0.5, -0.75, -0.5, 0, -1);
    return s;
  }
  const points = kind === 'stars' ? 10 : 41;
  for (let k = 0; k < points; k++) {
    const a = kind === 'stars' ? Math.PI / 2 + (k * Math.PI) / 5 : (2 * Math.PI * k) / points;
    const r = kind === 'stars' ? (k % 2 === 0 ? 1 : 0.42) : 0.62 + 0.38 * Math.abs(Math.cos(2.5 * a));
    if (k === 0) s.moveTo(r * Math.cos(a), r * Math.sin(a));
    else s.lineTo(r * Math.cos(a), r * Math.sin(a));
  }
  s.closePath();
  return s;
}

/** A strand element's solid, centred on its origin, `size` across. */
export function makeStrandShape(kind: Exclude<StrandKind, 'crayons'>, size: number): BufferGeometry {
  return new ExtrudeGeometry(outline(kind), {
    depth: 0.18, bevelEnabled: true, bevelThickness: 0.08, bevelSize: 0.08, bevelSegments: 2, curveSegments: 8,
  }).center().scale(size / 2, size / 2, size / 2);
}

function crayonShape(size: number): BufferGeometry {
  const body = new CylinderGeometry(0.045, 0.045, size, 6).translate(0, size / 2, 0);
  const tip = new ConeGeometry(0.045, 0.08, 6).translate(0, size + 0.04, 0);
  const g = mergeGeometries([body.toNonIndexed(), tip.toNonIndexed()])!;
  body.dispose();
  tip.dispose();
  return g;
}

export function buildSeasonStrand(look: LookId, kind: StrandKind, id: string): Group {
  const kindOf = STRAND_KINDS[kind];
  const village = look === 'village';
  const eaves = eavesLine(look);
  const hold = isHolidaySeason() ? SNOW_HOLD : 0;
  const swagged = village && kind !== 'crayons';
  const group = new Group();
  group.name = id;
  markHungAtEaves(group);
  const geometries: BufferGeometry[] = [];
  const materials: MeshStandardMaterial[] = [];
  const own = <T extends BufferGeometry | MeshStandardMaterial>(x: T): T => {
    (x instanceof MeshStandardMaterial ? materials : geometries).push(x as never);
    return x;
  };

  const swagY = eaves.y;
  const swagZ = eaves.front + 0.02;
  const swagPoint = (f: number) =>
    new Vector3(-SWAG.span / 2 + SWAG.span * f, swagY - SWAG.pinDrop - SWAG.sag * Math.sin(Math.PI * frac(SWAG.swags * f)), swagZ);
  const cordY = eaves.y + hold + 0.035;
  const cordZ = village ? -0.15 : -0.02;
  if (swagged) {
    const points = [...Array(49).keys()].map((i) => swagPoint(i / 48));
    const cordMat = own(new MeshStandardMaterial({ color: kindOf.cord, roughness: 0.8 }));
    group.add(new Mesh(own(new TubeGeometry(new CatmullRomCurve3(points), 98, SWAG.radius, 6)), cordMat));
    const pinGeo = own(new SphereGeometry(0.017, 8, 6));
    const pinMat = own(new MeshStandardMaterial({ color: PALETTE.brass, roughness: 0.35, metalness: 0.6 }));
    for (const x of [-1.15, -0.575, 0, 0.575, 1.15]) {
      const pin = new Mesh(pinGeo, pinMat);
      pin.position.set(x, swagY - SWAG.pinDrop, 0.01);
      group.add(pin);
    }
  } else {
    const cord = new Mesh(
      own(new CylinderGeometry(0.035, 0.035, 2.6, 8).rotateZ(Math.PI / 2)),
      own(new MeshStandardMaterial({ color: kindOf.cord, roughness: 0.8 })),
    );
    cord.position.set(0, cordY, cordZ);
    group.add(cord);
  }

  const size = swagged ? SWAG.size : kindOf.size;
  const shape = own(kind === 'crayons' ? crayonShape(size) : makeStrandShape(kind, size));
  shape.computeBoundingBox();
  const top = shape.boundingBox!.max.y;
  const litColours = kindOf.colours.map((c) => new Color(c));
  const unlitColours = litColours.map((c) => c.clone().lerp(new Color('#cfc6ba'), 0.4));
  // the twelve elements draw in one call; lighting recolours and lights them
  const elements = glowingInstances(shape, STRAND_ELEMENTS, 0.7);
  own(elements.mesh.material as MeshStandardMaterial);
  const mesh = elements.mesh;
  mesh.name = `${id} elements`;
  mesh.userData.keep = true;
  mesh.frustumCulled = false;
  mesh.castShadow = true;
  group.add(mesh);
  const pose = new Object3D();
  const place = (i: number, isLit: boolean) => {
    const x = -1.3 + (2.6 * (i + 0.5)) / STRAND_ELEMENTS;
    pose.rotation.set(0, 0, 0);
    if (kind === 'crayons' && isLit) {
      pose.position.set(x, eaves.y + hold, cordZ);
    } else if (kind === 'crayons') {
      // lying on the cord, its axis just above the cord's top
      pose.position.set(x + (size + 0.08) / 2, cordY + 0.035 + 0.045, cordZ);
      pose.rotation.z = Math.PI / 2;
    } else if (swagged) {
      const p = swagPoint((i + 0.5) / STRAND_ELEMENTS);
      pose.position.set(p.x, p.y - 0.007 - top, p.z);
      pose.rotation.z = ((7 * i) % 5) * 0.05 - 0.1;
    } else {
      pose.position.set(x, cordY + 0.42 * size, cordZ + 0.02);
      pose.rotation.z = ((7 * i) % 5) * 0.08 - 0.16;
    }
    pose.updateMatrix();
    mesh.setMatrixAt(i, pose.matrix);
  };

  let shown = -1;
  const light = (present: number) => {
    const n = Math.min(STRAND_ELEMENTS, Math.max(0, Math.floor(present) || 0));
    if (n === shown) return;
    shown = n;
    const on = new Set(middleOut(STRAND_ELEMENTS, n));
    for (let i = 0; i < STRAND_ELEMENTS; i++) {
      const isLit = on.has(i);
      const c = i % kindOf.colours.length;
      elements.set(i, (isLit ? litColours : unlitColours)[c]!, isLit ? 0.35 : 0);
      place(i, isLit);
    }
    mesh.instanceMatrix.needsUpdate = true;
  };
  const building = isBuilding();
  light(building ? liveStats.data().present : PREVIEW_PRESENT);
  if (building) {
    onStatsChange((data) => light(data.present));
    trackDisposable(...geometries, ...materials, mesh);
  }
  registerInspectable(group, id, () => ({ title: kindOf.title, sub: kindOf.sub, rows: [['In the shop now', String(shown)]] }));
  return group;
}
