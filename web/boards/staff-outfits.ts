// The staff-outfits coat stand: while one stands in the shop the three
// assistants wear aprons of the chosen outfit and name badges. The aprons are
// put on by a frame callback for the scene's life, so they follow every build
// and every new staff figure; what they wear is kept by the world's registry.
import { CanvasTexture, Group, Mesh, MeshStandardMaterial, type Object3D, SRGBColorSpace } from 'three';
import type { LookId } from '../data/types';
import { newDrawing } from '../toolkit/canvas';
import { makeBox } from '../toolkit/makers';
import { unitPlane } from '../toolkit/unit-plane';
import type { AccessoryModels } from './accessory-row';
import { boardPalette, fitFont } from './board-kit';
import { type Displays, openDisplays, openRecord } from './displays';
import { brandBase } from './deco-face';
import { drawnView, registerInspectable } from './inspect';
import type { Badge, Wardrobe } from './wardrobe';
import { outfitIndex, STAFF_OUTFITS, type StaffOutfit, type WorldRecord } from './world-state';

const BADGE_W = 96;
const BADGE_H = 40;

export function outfitStands(displays: Displays): number {
  return displays.wardrobe.stands;
}

export function currentOutfit(record: WorldRecord): Readonly<StaffOutfit> {
  return STAFF_OUTFITS[outfitIndex(record.prefs())];
}

/** Assistant n is named after the outfit n places after the chosen one. */
export function staffName(record: WorldRecord, n: number): string {
  return STAFF_OUTFITS[(outfitIndex(record.prefs()) + n) % STAFF_OUTFITS.length].name;
}

/** 0 for "staff-1", 1 for "staff-2", …; any other id counts as 0. */
export function staffIndex(person: { visitor?: { id?: unknown } }): number {
  const id = person.visitor?.id;
  const m = typeof id === 'string' ? /^staff-(\d+)$/.exec(id) : null;
  return m ? Math.max(0, Number(m[1]) - 1) : 0;
}

export function makeStaffOutfits(models: AccessoryModels | null): Group | null {
  const model = models?.props.get('coat-stand');
  if (!model) return null;
  const root = new Group();
  root.add(model.clone(true));
  const record = openRecord();
  const displays = openDisplays();
  if (displays) displays.wardrobe.stands += 1;
  registerInspectable(root, 'staff-outfits', () => ({
    title: 'Staff outfits',
    sub: `Your assistants are ${staffName(record, 0)}, ${staffName(record, 1)} and ${staffName(record, 2)}, in ${currentOutfit(record).label}.`,
    rows: [['Change it', 'Click again for the next outfit']],
    act: () => record.savePrefs({ outfit: (outfitIndex(record.prefs()) + 1) % STAFF_OUTFITS.length }),
  }));
  return root;
}

export function drawNameBadge(look: LookId, c: CanvasRenderingContext2D, W: number, H: number, name: string): void {
  const pal = boardPalette(look);
  c.clearRect(0, 0, W, H);
  c.fillStyle = pal.paper;
  c.fillRect(0, 0, W, H);
  c.fillStyle = '#ffffff';
  c.fillRect(0, 0, W, H);
  c.textAlign = 'center';
  c.textBaseline = 'middle';
  fitFont(c, name, Math.round(0.62 * H), 0.86 * W, 800);
  c.fillStyle = pal.ink;
  c.fillText(name, W / 2, H / 2 + 1);
}

function apronMaterial(wardrobe: Wardrobe): MeshStandardMaterial {
  wardrobe.apron ??= new MeshStandardMaterial({ roughness: 0.85, metalness: 0 });
  return wardrobe.apron;
}

function redrawBadge(record: WorldRecord, look: LookId, badge: Badge, n: number): void {
  drawNameBadge(look, badge.c, BADGE_W, BADGE_H, staffName(record, n));
  badge.tex.needsUpdate = true;
}

// Badges are made outside any build, so no build's trash frees them: each goes with its apron.
function makeBadge(record: WorldRecord, look: LookId, n: number): { badge: Badge; mesh: Mesh } {
  const { canvas, ctx } = newDrawing(2 * BADGE_W, 2 * BADGE_H);
  ctx.scale(2, 2);
  const tex = new CanvasTexture(canvas);
  tex.colorSpace = SRGBColorSpace;
  tex.generateMipmaps = false;
  const material = new MeshStandardMaterial({ map: tex, roughness: 1, metalness: 0, polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2 });
  const badge = { c: ctx, tex, material };
  redrawBadge(record, look, badge, n);
  const mesh = new Mesh(unitPlane(), material);
  mesh.scale.set(0.12, 0.05, 1);
  return { badge, mesh };
}

function dress(displays: Displays, look: LookId, root: Object3D, n: number): void {
  const wardrobe = displays.wardrobe;
  const apron = new Group();
  const cloth = new Mesh(makeBox(0.26, 0.36, 0.02, '#ffffff', 0.01).geometry, apronMaterial(wardrobe));
  cloth.position.set(0, 0.6, 0.2);
  cloth.rotation.x = -0.08;
  const { badge, mesh } = makeBadge(displays.record, look, n);
  mesh.position.set(0.06, 0.72, 0.218);
  mesh.rotation.x = -0.12;
  apron.add(cloth, mesh);
  root.add(apron);
  wardrobe.dressed.set(root, { apron, badge, n });
}

interface PersonLike {
  staff?: boolean;
  visitor?: { id?: unknown };
}

/** Each frame: aprons on the assistants of the scene last drawn while a stand exists, off otherwise. */
export function dressStaff(look: LookId, displays: Displays): void {
  const view = drawnView(displays);
  if (!view) return;
  const wardrobe = displays.wardrobe;
  if (wardrobe.stands === 0) {
    for (const root of [...wardrobe.dressed.keys()]) wardrobe.takeOff(root);
    return;
  }
  const outfit = currentOutfit(displays.record);
  const colour = outfit.colour ?? brandBase(look, displays.record.state.store?.color);
  const key = `${outfit.name}|${colour}`;
  if (key !== wardrobe.colouredFor) {
    wardrobe.colouredFor = key;
    apronMaterial(wardrobe).color.set(colour);
    for (const dressed of wardrobe.dressed.values()) redrawBadge(displays.record, look, dressed.badge, dressed.n);
  }
  for (const child of view.scene.children) {
    const person = child.userData.person as PersonLike | undefined;
    if (!person?.staff || wardrobe.dressed.has(child)) continue;
    dress(displays, look, child, staffIndex(person));
  }
  for (const root of [...wardrobe.dressed.keys()]) if (!root.parent) wardrobe.takeOff(root);
}

/** The figures wearing an apron now in the world (tests, benches). */
export function dressedFigures(displays: Displays): number {
  return displays.wardrobe.dressed.size;
}
