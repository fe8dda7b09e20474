// The holiday season's five pieces: a tree with a bauble per order of the
// season, a wreath, a garland lighting a bulb per shopper in the shop, a gift
// stack with a present per order today, and a snowman whose sign counts down
// the season's big days.
import {
  Box3, type BufferGeometry, BoxGeometry, CanvasTexture, CatmullRomCurve3, Color, ConeGeometry, CylinderGeometry, Group,
  InstancedMesh, Mesh, MeshStandardMaterial, Object3D, SphereGeometry, SRGBColorSpace, TorusGeometry,
  TubeGeometry, Vector3,
} from 'three';
import { liveStats } from '../data/live-stats';
import { isHolidaySeason, seasonState } from '../data/season-calendar';
import { formatCount } from '../data/quantities';
import { newDrawing } from '../toolkit/canvas';
import { glowingInstances } from '../toolkit/instance-glow';
import type { LookId } from '../data/types';
import { makeBox, makeSphere } from '../toolkit/makers';
import { PALETTE } from '../toolkit/palette';
import type { AccessoryModels } from './accessory-row';
import { boardPalette, fitFont } from './board-kit';
import { isBuilding, onStatsChange, trackDisposable } from './displays';
import { eavesLine, markHungAtEaves, SNOW_WHITE } from './eaves-line';
import { holidayCountdown, signLines } from './holiday-countdown';
import { registerInspectable } from './inspect';
import { hangInWindow } from './season-model';
import { heapSlots } from './season-pile';
import { makeSignPanel } from './sign-panel';
import { middleOut, SNOW_HOLD } from './season-strand';

export const GARLAND_BULBS = 14;
const TREE_BAUBLES = 40;
const GIFT_PLACES = 12;
/** What a preview (the sheet's thumbnail) shows. */
const PREVIEW = Object.freeze({ baubles: 18, present: 6, presents: 12 });

/** Where the sign sits on the snowman, as shares of its box; turn and tilt in radians. */
export const SNOWMAN_SIGN = Object.freeze({
  village: Object.freeze({ x: 0.25, y: 0.535, z: 0.5, w: 0.34, h: 0.18, turn: -0.12, tilt: -0.08 }),
  'soft-clay': Object.freeze({ x: 0, y: 0.415, z: 0.5, w: 0.32, h: 0.19, turn: 0, tilt: 0 }),
});

function holidayColours(look: LookId) {
  return look === 'village'
    ? {
        baubles: [PALETTE.terracotta, PALETTE.mustard, '#f4ead6', PALETTE.rose, '#c9573f'],
        presents: ['#e07a5c', '#5fa59b', '#f2c25a', '#e89aa8', '#a9c48e'],
        rope: '#4f7f5e', sprigs: '#5d8f6b', bows: '#c9573f', stand: '#b98552', signText: '#5a3f2a',
      }
    : {
        baubles: ['#d9715f', '#e8b54a', '#f6ead8', '#d07a8f', '#7fb8b0'],
        presents: ['#ee8f7a', '#93cfc6', '#f3c96a', '#e79bb0', '#b6cf9e'],
        rope: '#7fa88a', sprigs: '#8fb79a', bows: '#d9715f', stand: '#d6a878', signText: boardPalette(look).ink,
      };
}

// What one piece makes for itself, handed to the registry (or to a preview's caller).
function ownedList() {
  const items: { dispose(): void }[] = [];
  const own = <T extends { dispose(): void }>(x: T): T => {
    items.push(x);
    return x;
  };
  return { own, done: () => trackDisposable(...items) };
}

const frac = (v: number): number => v - Math.floor(v);

export function buildHolidayTree(look: LookId, models: AccessoryModels | null): Group {
  const { own, done } = ownedList();
  const colours = holidayColours(look);
  const group = new Group();
  group.name = 'xmas-tree';
  const model = models?.props.get('xmas-tree');
  if (model) {
    group.add(model.clone(true));
  } else {
    const tub = makeBox(0.7, 0.5, 0.7, '#c79a6b', 0.1);
    tub.position.y = 0.25;
    const cone = new Mesh(own(new ConeGeometry(0.62, 1.3, 18)), own(new MeshStandardMaterial({ color: '#5f8f6a', roughness: 1 })));
    cone.position.y = 1.15;
    group.add(tub, cone);
  }
  const box = new Box3().setFromObject(group);
  const size = box.getSize(new Vector3());
  const centre = box.getCenter(new Vector3());
  const H = size.y;
  const low = H * (look === 'village' ? 0.4 : 0.36);
  const high = H * 0.8;
  const R = 0.46 * Math.min(size.x, size.z);
  const material = own(new MeshStandardMaterial({ color: '#ffffff', roughness: 0.28, metalness: 0.25 }));
  const baubles = own(new InstancedMesh(own(new SphereGeometry(0.075, 12, 8)), material, TREE_BAUBLES));
  const pose = new Object3D();
  const tint = new Color();
  for (let e = 0; e < TREE_BAUBLES; e++) {
    const t = 0.04 + 0.86 * frac(0.618034 * e);
    const radius = R * (1 - 0.9 * t) + 0.05;
    const a = Math.PI / 4 + (frac(0.754878 * e + 0.3) - 0.5) * 1.5 * Math.PI;
    pose.position.set(centre.x + Math.sin(a) * radius, box.min.y + low + (high - low) * t, centre.z + Math.cos(a) * radius);
    pose.updateMatrix();
    baubles.setMatrixAt(e, pose.matrix);
    baubles.setColorAt(e, tint.set(colours.baubles[e % 5]!));
  }
  baubles.castShadow = false;
  baubles.frustumCulled = false;
  baubles.userData.keep = true;
  baubles.userData.noShadow = true;
  group.add(baubles);

  let orders = -1;
  const count = (n: number) => {
    if (n === orders) return;
    orders = n;
    baubles.count = Math.min(TREE_BAUBLES, n);
  };
  const building = isBuilding();
  if (building) {
    count(seasonState.orders);
    onStatsChange(() => count(seasonState.orders));
  } else {
    baubles.count = PREVIEW.baubles;
    orders = seasonState.orders;
  }
  done();
  registerInspectable(group, 'xmas-tree', () => {
    const rows: [string, string][] = [['Orders this season', formatCount(orders)]];
    if (orders > TREE_BAUBLES) rows.push(['Baubles', '40, the tree is full']);
    return {
      title: 'Holiday tree',
      sub: orders > 0 ? 'One bauble for each order this season.' : 'A bauble goes on for each order this season.',
      rows,
    };
  });
  return group;
}

export function buildWreath(models: AccessoryModels | null): Group {
  const { own, done } = ownedList();
  let piece: Object3D;
  const model = models?.props.get('wreath');
  if (model) {
    piece = model.clone(true);
  } else {
    const ring = new Mesh(own(new TorusGeometry(0.26, 0.08, 10, 28)), own(new MeshStandardMaterial({ color: '#5f8f6a', roughness: 1 })));
    const bow = makeSphere(0.07, '#c9573f', 1.4, 1, 0.6);
    bow.position.set(0, -0.26, 0.07);
    piece = new Group().add(ring, bow);
  }
  const group = hangInWindow(piece, 'wreath');
  done();
  registerInspectable(group, 'wreath', () => ({
    title: 'Holiday wreath', sub: 'Up for the holiday season. It comes back by itself each year.', rows: [],
  }));
  return group;
}

export function buildGarland(look: LookId): Group {
  const { own, done } = ownedList();
  const colours = holidayColours(look);
  const eaves = eavesLine(look);
  const Y = eaves.y + (isHolidaySeason() ? SNOW_HOLD : 0) + 0.055;
  const Z = eaves.front - 0.08;
  const point = (u: number) => new Vector3(-1.3 + 2.6 * u, Y + 0.012 * Math.sin(6 * Math.PI * u), Z);
  const group = new Group();
  group.name = 'garland';
  markHungAtEaves(group);
  const rope = new Mesh(
    own(new TubeGeometry(new CatmullRomCurve3([...Array(41).keys()].map((k) => point(k / 40))), 80, 0.055, 8)),
    own(new MeshStandardMaterial({ color: colours.rope, roughness: 1 })),
  );
  group.add(rope);

  const pose = new Object3D();
  const sprigs = own(new InstancedMesh(own(new SphereGeometry(1, 10, 7)),
    own(new MeshStandardMaterial({ color: colours.sprigs, roughness: 1 })), 40));
  for (let e = 0; e < 40; e++) {
    const p = point((e + 0.5) / 40);
    pose.position.set(p.x, p.y + ((7 * e) % 3) * 0.02 - 0.02, p.z + 0.02);
    pose.rotation.set(0, 0, e);
    pose.scale.set(0.085, 0.06, 0.06);
    pose.updateMatrix();
    sprigs.setMatrixAt(e, pose.matrix);
  }
  sprigs.frustumCulled = false;
  group.add(sprigs);

  const bowMat = own(new MeshStandardMaterial({ color: colours.bows, roughness: 1 }));
  const bowParts: [r: number, x: number, y: number, z: number, sx: number, sy: number, sz: number][] = [
    [0.07, -0.08, 0.02, 0.1, 1.5, 1, 0.55], [0.07, 0.08, 0.02, 0.1, 1.5, 1, 0.55],
    [0.045, 0, 0.01, 0.13, 1, 1, 1],
    [0.03, -0.04, -0.09, 0.19, 1, 2.6, 0.6], [0.03, 0.04, -0.09, 0.19, 1, 2.6, 0.6],
  ];
  const bowGeos = new Map<number, BufferGeometry>();
  for (const u of [0, 0.5, 1]) {
    const at = point(u);
    for (const [r, x, y, z, sx, sy, sz] of bowParts) {
      if (!bowGeos.has(r)) bowGeos.set(r, own(new SphereGeometry(r, 10, 7)));
      const m = new Mesh(bowGeos.get(r)!, bowMat);
      m.position.set(at.x + x, at.y + y, at.z + z);
      m.scale.set(sx, sy, sz);
      group.add(m);
    }
  }

  // the fourteen bulbs draw in one call; lighting recolours them
  const bulbs = glowingInstances(own(new SphereGeometry(0.045, 8, 6)), GARLAND_BULBS, 0.3);
  own(bulbs.mesh.material as MeshStandardMaterial);
  own(bulbs.mesh);
  for (let i = 0; i < GARLAND_BULBS; i++) {
    const p = point((i + 0.5) / GARLAND_BULBS);
    pose.position.set(p.x, p.y + 0.05, p.z + 0.05);
    pose.rotation.set(0, 0, 0);
    pose.scale.set(1, 1, 1);
    pose.updateMatrix();
    bulbs.mesh.setMatrixAt(i, pose.matrix);
  }
  bulbs.mesh.userData.keep = true;
  bulbs.mesh.frustumCulled = false;
  group.add(bulbs.mesh);

  let shown = -1;
  const light = (present: number) => {
    const n = Math.min(GARLAND_BULBS, Math.max(0, Math.floor(present) || 0));
    if (n === shown) return;
    shown = n;
    const on = new Set(middleOut(GARLAND_BULBS, n));
    for (let i = 0; i < GARLAND_BULBS; i++) bulbs.set(i, on.has(i) ? '#ffe3a0' : '#8a7f78', on.has(i) ? 1 : 0);
  };
  const building = isBuilding();
  light(building ? liveStats.data().present : PREVIEW.present);
  if (building) onStatsChange((data) => light(data.present));
  done();
  registerInspectable(group, 'garland', () => ({
    title: 'Garland of lights', sub: 'One bulb lights for each shopper in your shop now.', rows: [['In the shop now', String(shown)]],
  }));
  return group;
}

// page-wide: the one gift wrap every gift stack shares
const wrap: { ribbon: CanvasTexture | null } = { ribbon: null };

/** The gift wrap: grey for tinting, a white ribbon band and faint specks; made once and shared. */
export function ribbonTexture(): CanvasTexture {
  if (wrap.ribbon) return wrap.ribbon;
  const { canvas, ctx: c } = newDrawing(64, 64);
  c.fillStyle = '#c4c4c4';
  c.fillRect(0, 0, 64, 64);
  c.fillStyle = '#ffffff';
  c.fillRect(27, 0, 10, 64);
  c.fillStyle = 'rgba(0, 0, 0, 0.06)';
  for (let e = 0; e < 18; e++) c.fillRect((29 * e) % 64, (17 * e) % 64, 3, 3);
  const ribbon = new CanvasTexture(canvas);
  ribbon.colorSpace = SRGBColorSpace;
  wrap.ribbon = ribbon;
  return ribbon;
}

export function buildGiftStack(look: LookId): Group {
  const { own, done } = ownedList();
  const colours = holidayColours(look);
  const group = new Group();
  group.name = 'gift-stack';
  const standMat = own(new MeshStandardMaterial({ color: colours.stand, roughness: 0.9 }));
  const stand = new Mesh(own(new CylinderGeometry(0.44, 0.46, 0.04, 28)), standMat);
  stand.position.y = 0.02;
  const rim = new Mesh(own(new TorusGeometry(0.44, 0.025, 6, 28).rotateX(Math.PI / 2)), standMat);
  rim.position.y = 0.035;
  group.add(stand, rim);

  const slots = heapSlots(1, [0, 0, 0.2025, 0.36]);
  const boxes = own(new InstancedMesh(own(new BoxGeometry(1, 1, 1)),
    own(new MeshStandardMaterial({ color: '#ffffff', map: ribbonTexture(), roughness: 0.75 })), GIFT_PLACES));
  const bows = own(new InstancedMesh(own(new SphereGeometry(1, 10, 6)),
    own(new MeshStandardMaterial({ color: '#fff1d6', roughness: 0.6 })), GIFT_PLACES));
  const pose = new Object3D();
  const tint = new Color();
  slots.forEach((slot, k) => {
    const s = slot.size;
    pose.position.set(slot.x, 0.04 + slot.y + 0.375 * s, slot.z);
    pose.rotation.set(0, slot.yaw, 0);
    pose.scale.set(s, 0.75 * s, 0.9 * s);
    pose.updateMatrix();
    boxes.setMatrixAt(k, pose.matrix);
    boxes.setColorAt(k, tint.set(colours.presents[(3 * k) % 5]!));
    pose.position.y = 0.04 + slot.y + 0.75 * s;
    pose.scale.set(0.2 * s, 0.08 * s, 0.2 * s);
    pose.updateMatrix();
    bows.setMatrixAt(k, pose.matrix);
  });
  for (const mesh of [boxes, bows]) {
    mesh.castShadow = true;
    mesh.receiveShadow = true;
    mesh.frustumCulled = false;
    mesh.userData.keep = true;
    group.add(mesh);
  }

  let orders = -1;
  const fill = (today: number) => {
    const n = Math.max(0, Math.floor(today) || 0);
    if (n === orders) return;
    orders = n;
    boxes.count = bows.count = Math.min(GIFT_PLACES, n);
  };
  const building = isBuilding();
  fill(building ? liveStats.data().orders : PREVIEW.presents);
  if (building) onStatsChange((data) => fill(data.orders));
  done();
  registerInspectable(group, 'gift-stack', () => ({
    title: 'Gift stack',
    sub: orders > 0 ? 'One present for each order today. Cleared at midnight.' : 'A present goes on the pile for each order today.',
    rows: [['Orders today', formatCount(orders)]],
  }));
  return group;
}

export function buildSnowman(look: LookId, models: AccessoryModels | null): Group {
  const { own, done } = ownedList();
  const colours = holidayColours(look);
  const body = new Group();
  const model = models?.props.get('snowman');
  if (model) {
    body.add(model.clone(true));
  } else {
    const low = makeSphere(0.4, SNOW_WHITE);
    low.position.y = 0.38;
    const head = makeSphere(0.28, SNOW_WHITE);
    head.position.y = 0.92;
    const nose = makeSphere(0.04, '#e08a4a', 1, 1, 2.2);
    nose.position.set(0, 0.94, 0.3);
    body.add(low, head, nose);
  }
  const box = new Box3().setFromObject(body);
  const m = box.min;
  const S = box.getSize(new Vector3());
  const spot = SNOWMAN_SIGN[look];
  const sign = makeSignPanel(look, S.x * spot.w, S.y * spot.h, 256);
  own(sign.mesh.geometry);
  own(sign.mesh.material as MeshStandardMaterial);
  own(sign.texture);
  sign.mesh.position.set(m.x + S.x * (0.5 + spot.x), S.y * spot.y, m.z + S.z * (0.5 + spot.z) + 0.012);
  sign.mesh.rotation.set(0, spot.turn, spot.tilt);
  sign.mesh.userData.keep = true;
  body.add(sign.mesh);
  body.rotation.y = 0.55;
  const group = new Group();
  group.name = 'snowman';
  group.add(body);

  let said: string | null = null;
  const draw = () => {
    const text = holidayCountdown(seasonState.day, seasonState.blackFriday);
    if (text === said) return;
    said = text;
    const { c, canvas } = sign;
    const W = canvas.width;
    const H = canvas.height;
    c.clearRect(0, 0, W, H);
    const lines = signLines(text);
    const f = Math.round(H * (lines.length === 2 ? 0.32 : 0.46));
    c.fillStyle = colours.signText;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    lines.forEach((line, i) => {
      fitFont(c, line, f, 0.86 * W, 800);
      c.fillText(line, W / 2, H / 2 + (i - (lines.length - 1) / 2) * 1.1 * f + 2);
    });
    sign.texture.needsUpdate = true;
  };
  draw();
  if (isBuilding()) onStatsChange(draw);
  done();
  registerInspectable(group, 'snowman', () => ({
    title: 'Snowman', sub: 'His sign counts down the season\u2019s big days on your store\u2019s calendar.', rows: [['Today', said ?? '']],
  }));
  return group;
}
