// Pieces that mark the store's own story: the floor lamp lit in the evening,
// the anniversary tree that grows a size each connected year, the brand rug.
import { Box3, Group, type Object3D } from 'three';
import { formatStoreDate } from '../data/clock';
import { liveStats } from '../data/live-stats';
import { seams } from '../data/seams';
import { connectedSince } from '../data/summary';
import { brandPalette } from '../toolkit/brand';
import { makeGlow, makeGlowPool } from '../toolkit/lamps';
import { makeTexturedBox } from '../toolkit/materials';
import type { LookId } from '../data/types';
import { makeBox, makeCylinder, makeSphere, placeAt } from '../toolkit/makers';
import { PALETTE } from '../toolkit/palette';
import type { AccessoryBuild, AccessoryModels } from './accessory-row';
import { fitFont } from './board-kit';
import { onStatsChange, openRecord } from './displays';
import { beginFaceDraw, makeFace, makeFitting, shortMonth } from './deco-face';
import { makeFallbackFloorLamp } from './fallbacks';
import { makeFlatRug } from './flat-rug';
import { registerInspectable } from './inspect';
import { decoStoreKey } from './world-state';

// ---- the floor lamp

export function makeFloorLamp(models: AccessoryModels | null): Group {
  const world = openRecord();
  const root = new Group();
  const model = models?.props.get('floor-lamp');
  const lamp: Object3D = model ? model.clone(true) : makeFallbackFloorLamp();
  root.add(lamp);
  const top = new Box3().setFromObject(lamp).max.y;
  const glow = placeAt(makeGlow(1.3), 0, (Number.isFinite(top) ? top : 1.76) - 0.2, 0);
  const pool = placeAt(makeGlowPool(2.6), 0, 0.03, 0);
  pool.rotation.x = -Math.PI / 2;
  glow.userData.keep = true;
  pool.userData.keep = true;
  root.add(glow, pool);
  let on = false;
  const update = (): void => {
    on = world.isEvening();
    glow.visible = on;
    pool.visible = on;
  };
  update();
  onStatsChange(update);
  registerInspectable(root, 'floor-lamp', () => ({
    title: 'Floor lamp',
    sub: on ? 'On: it is dark at your store.' : 'Off: it comes on at dusk, by your store\u2019s clock.',
    rows: [],
  }));
  return root;
}

// ---- the anniversary tree

export const YEAR_MS = 31_557_600_000;
const TREE_SCALES = [0.36, 0.52, 0.68, 0.84, 1] as const;

/** Whole years since the connection; 0 when it is not known. */
export function yearsConnected(since: number | undefined, now: number): number {
  return since === undefined ? 0 : Math.max(0, Math.floor((now - since) / YEAR_MS));
}

export function treeScale(years: number): number {
  return TREE_SCALES[Math.min(years, TREE_SCALES.length - 1)];
}

/** The plate's words, by the computer's own clock. */
export function treePlate(since: number | undefined, years: number): string {
  if (since === undefined) return 'Planted when you connected';
  const d = new Date(since);
  return `Since ${shortMonth(d.getMonth() + 1)} ${d.getFullYear()} \u00b7 year ${years + 1}`;
}

export function makeAnniversaryTree(look: LookId, models: AccessoryModels | null, build?: Pick<AccessoryBuild, 'identity' | 'stored'>): Group {
  const world = openRecord();
  const root = new Group();
  // a stand-in store has no connection date and keeps none
  const since = connectedSince(build ? decoStoreKey(build.stored ? build.identity : null) : world.storeKey());
  const years = yearsConnected(since, seams().clock.now());
  const model = models?.props.get(look === 'village' ? 'tree' : 'street-tree');
  const tree = model
    ? model.clone(true)
    : new Group().add(
        placeAt(makeCylinder(0.08, 0.1, 1.6, '#8a6a58'), 0, 0.8, 0),
        placeAt(makeSphere(0.7, '#7fa672'), 0, 1.9, 0),
      );
  tree.scale.multiplyScalar(treeScale(years));
  tree.position.y = 0.44;
  const planter = look === 'village' ? makeTexturedBox(1, 0.42, 1, 'timber', 0.05) : makeBox(1, 0.42, 1, '#c9705a', 0.08);
  const soil = makeBox(0.86, 0.05, 0.86, look === 'village' ? '#7a5a40' : '#8a6a58', 0.01);
  const face = makeFace(look, 0.5, 0.17, 220);
  face.mesh.position.set(0, 0.22, 0.523);
  root.add(tree, placeAt(planter, 0, 0.21, 0), placeAt(soil, 0, 0.43, 0), placeAt(makeFitting(look, 0.56, 0.21, 0.02), 0, 0.22, 0.51), face.mesh);
  const c = beginFaceDraw(face, true);
  const g = c.createLinearGradient(0, 0, 0, face.H);
  g.addColorStop(0, '#f1d48a');
  g.addColorStop(1, '#c99a3c');
  c.fillStyle = g;
  c.fillRect(0, 0, face.W, face.H);
  const text = treePlate(since, years);
  fitFont(c, text, 0.42 * face.H, 0.9 * face.W, 700);
  c.fillStyle = '#5a3f14';
  c.fillText(text, face.W / 2, face.H / 2 + 1);
  face.tex.needsUpdate = true;
  registerInspectable(root, 'anniversary-tree', () => ({
    title: 'Anniversary tree',
    sub: 'Planted when your store connected. It grows a little each year you stay connected.',
    rows: since === undefined ? [] : [
      ['Connected since', formatStoreDate(since, { day: 'numeric', month: 'long', year: 'numeric' }, 'en-GB')],
      ['Year', String(years + 1)],
    ],
  }));
  return root;
}

// ---- the brand rug

/** The five rings from the outside in: the store's colours, else the look's own. */
export function brandRugColours(look: LookId, colour: string | null | undefined): string[] {
  const village = look === 'village';
  const brand = brandPalette(colour, look);
  if (brand) {
    const cream = village ? PALETTE.cream : '#f3e7cf';
    return [brand.base, cream, brand.light, cream, brand.dark];
  }
  return village
    ? [PALETTE.terracotta, PALETTE.cream, PALETTE.teal, PALETTE.cream, PALETTE.mustard]
    : ['#c9705a', '#f0dcc0', '#7fa39a', '#f0dcc0', '#d9a25a'];
}

export function makeBrandRug(look: LookId, _models: AccessoryModels | null = null, build?: Pick<AccessoryBuild, 'identity'>): Group {
  const world = openRecord();
  const colours = brandRugColours(look, build ? build.identity.color : world.state.store?.color);
  const rug = makeFlatRug(look, 2.8, 2.8, (c, S) => {
    colours.forEach((colour, k) => {
      c.fillStyle = colour;
      c.beginPath();
      c.arc(S / 2, S / 2, (S / 2) * (1 - k / 5), 0, 2 * Math.PI);
      c.fill();
    });
  }, true);
  return new Group().add(rug);
}
