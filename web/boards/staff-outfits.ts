// The staff-outfits coat stand: while one stands in the shop the three
// assistants wear aprons of the chosen outfit and name badges. The aprons are
// put on by a frame callback for the page's life, so they follow every build
// and every new staff figure.
import { CanvasTexture, Group, Mesh, MeshStandardMaterial, type Object3D, SRGBColorSpace } from 'three';
import type { LookId } from '../data/types';
import { newDrawing } from '../toolkit/canvas';
import { makeBox } from '../toolkit/makers';
import { unitPlane } from '../toolkit/unit-plane';
import type { AccessoryModels } from './accessory-row';
import { boardPalette, fitFont } from './board-kit';
import { type Displays, isBuilding } from './displays';
import { brandBase } from './deco-face';
import { drawnView, registerInspectable } from './inspect';
import { decoPrefs, outfitIndex, saveDecoPrefs, STAFF_OUTFITS, type StaffOutfit } from './world-state';

const BADGE_W = 96;
const BADGE_H = 40;

interface Badge {
  c: CanvasRenderingContext2D;
  tex: CanvasTexture;
  material: MeshStandardMaterial;
}

interface Dressed {
  apron: Group;
  badge: Badge;
  n: number;
}

// Page-wide: the stands of the shop built last, the dressed figures, the one apron material.
const outfits = {
  stands: 0,
  dressed: new Map<Object3D, Dressed>(),
  apron: null as MeshStandardMaterial | null,
  colouredFor: '',
};

/** A build starts with no stand. */
export function resetOutfitStands(): void {
  outfits.stands = 0;
}

export function outfitStands(): number {
  return outfits.stands;
}

export function currentOutfit(): Readonly<StaffOutfit> {
  return STAFF_OUTFITS[outfitIndex(decoPrefs())];
}

/** Assistant n is named after the outfit n places after the chosen one. */
export function staffName(n: number): string {
  return STAFF_OUTFITS[(outfitIndex(decoPrefs()) + n) % STAFF_OUTFITS.length].name;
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
  if (isBuilding()) outfits.stands += 1;
  registerInspectable(root, 'staff-outfits', () => ({
    title: 'Staff outfits',
    sub: `Your assistants are ${staffName(0)}, ${staffName(1)} and ${staffName(2)}, in ${currentOutfit().label}.`,
    rows: [['Change it', 'Click again for the next outfit']],
    act: () => saveDecoPrefs({ outfit: (outfitIndex(decoPrefs()) + 1) % STAFF_OUTFITS.length }),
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

function apronMaterial(): MeshStandardMaterial {
  outfits.apron ??= new MeshStandardMaterial({ roughness: 0.85, metalness: 0 });
  return outfits.apron;
}

function redrawBadge(look: LookId, badge: Badge, n: number): void {
  drawNameBadge(look, badge.c, BADGE_W, BADGE_H, staffName(n));
  badge.tex.needsUpdate = true;
}

// Badges are made outside any build, so no build's trash frees them: each goes with its apron.
function makeBadge(look: LookId, n: number): { badge: Badge; mesh: Mesh } {
  const { canvas, ctx } = newDrawing(2 * BADGE_W, 2 * BADGE_H);
  ctx.scale(2, 2);
  const tex = new CanvasTexture(canvas);
  tex.colorSpace = SRGBColorSpace;
  tex.generateMipmaps = false;
  const material = new MeshStandardMaterial({ map: tex, roughness: 1, metalness: 0, polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2 });
  const badge = { c: ctx, tex, material };
  redrawBadge(look, badge, n);
  const mesh = new Mesh(unitPlane(), material);
  mesh.scale.set(0.12, 0.05, 1);
  return { badge, mesh };
}

function takeOff(root: Object3D, dressed: Dressed): void {
  dressed.apron.removeFromParent();
  dressed.badge.tex.dispose();
  dressed.badge.material.dispose();
  outfits.dressed.delete(root);
}

function dress(look: LookId, root: Object3D, n: number): void {
  const apron = new Group();
  const cloth = new Mesh(makeBox(0.26, 0.36, 0.02, '#ffffff', 0.01).geometry, apronMaterial());
  cloth.position.set(0, 0.6, 0.2);
  cloth.rotation.x = -0.08;
  const { badge, mesh } = makeBadge(look, n);
  mesh.position.set(0.06, 0.72, 0.218);
  mesh.rotation.x = -0.12;
  apron.add(cloth, mesh);
  root.add(apron);
  outfits.dressed.set(root, { apron, badge, n });
}

interface PersonLike {
  staff?: boolean;
  visitor?: { id?: unknown };
}

/** Each frame: aprons on the assistants of the scene last drawn while a stand exists, off otherwise. */
export function dressStaff(look: LookId, displays: Displays): void {
  const view = drawnView(displays);
  if (!view) return;
  if (outfits.stands === 0) {
    for (const [root, dressed] of [...outfits.dressed]) takeOff(root, dressed);
    return;
  }
  const outfit = currentOutfit();
  const colour = outfit.colour ?? brandBase(look);
  const key = `${outfit.name}|${colour}`;
  if (key !== outfits.colouredFor) {
    outfits.colouredFor = key;
    apronMaterial().color.set(colour);
    for (const dressed of outfits.dressed.values()) redrawBadge(look, dressed.badge, dressed.n);
  }
  for (const child of view.scene.children) {
    const person = child.userData.person as PersonLike | undefined;
    if (!person?.staff || outfits.dressed.has(child)) continue;
    dress(look, child, staffIndex(person));
  }
  for (const [root, dressed] of [...outfits.dressed]) if (!root.parent) takeOff(root, dressed);
}

/** The figures wearing an apron now (tests, benches). */
export function dressedFigures(): number {
  return outfits.dressed.size;
}

/** Takes every apron off and forgets the colour (the page goes, and tests). */
export function undressAll(): void {
  for (const [root, dressed] of [...outfits.dressed]) takeOff(root, dressed);
  outfits.stands = 0;
  outfits.colouredFor = '';
}
