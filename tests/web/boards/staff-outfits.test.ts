// The coat stand's aprons and badges on the shop assistants, across builds.
import { emptyMakerCaches } from '../../../web/toolkit/caches';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BoxGeometry, type Camera, Group, Mesh, MeshStandardMaterial, type Object3D, PerspectiveCamera, Scene, type Texture } from 'three';
import { installSeams, MemoryStorage } from '../../../web/data/seams';
import { Displays } from '../../../web/boards/displays';
import type { InspectCard } from '../../../web/boards/inspect';
import {
  dressedFigures, dressStaff, makeStaffOutfits, staffName,
} from '../../../web/boards/staff-outfits';
import type { LookId } from '../../../web/data/types';
import { useNodeCanvas } from '../toolkit/support/node-canvas';
import { recordTexts } from '../toolkit/support/texts';

/** The look the file's makers are called with (their caches emptied with each switch). */
let look: LookId = 'soft-clay';
/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();

let restore: () => void;
beforeAll(() => (restore = useNodeCanvas()));
afterAll(() => {
  displays.dispose();
  look = 'soft-clay';
  emptyMakerCaches();
  restore();
});
beforeEach(() => {
  installSeams({ storage: new MemoryStorage() });
  displays.dispose();
  displays = new Displays();
  look = 'soft-clay';
  emptyMakerCaches();
});

const models = { props: new Map<string, Object3D>([['coat-stand', new Group().add(new Mesh(new BoxGeometry(0.4, 1.7, 0.4), new MeshStandardMaterial()))]]) };
const camera: Camera = new PerspectiveCamera();
const canvas = { addEventListener() {}, removeEventListener() {}, getBoundingClientRect: () => ({ left: 0, top: 0, width: 1, height: 1 }) };

function staffFigure(n: number): Object3D {
  const root = new Group();
  root.userData.person = { staff: true, visitor: { id: `staff-${n}` } };
  return root;
}

/** A shop build with this many coat stands and three new assistants; the scene is drawn once. */
function buildShop(scene: Scene, stands: number): Object3D[] {
  for (const child of [...scene.children]) child.removeFromParent();
  displays.begin();
  const built = Array.from({ length: stands }, () => makeStaffOutfits(models)!);
  displays.end();
  const staff = [1, 2, 3].map(staffFigure);
  scene.add(...built, ...staff);
  for (const stand of built) {
    const mesh = stand.getObjectByProperty('isMesh', true) as Mesh;
    mesh.onBeforeRender({ domElement: canvas } as never, scene, camera, mesh.geometry, mesh.material as never, null as never);
  }
  return staff;
}

const aprons = (staff: Object3D[]) => staff.map((s) => s.children.length);
const card = (): InspectCard => displays.inspectables().find((i) => i.id === 'staff-outfits')!.info() as InspectCard;

describe('the outfit', () => {
  it.each([
    { outfit: 0, names: 'Sam, Alex and Robin', label: 'an apron in your colour' },
    { outfit: 3, names: 'Jo, Kit and Sam', label: 'a mustard apron' },
    { outfit: 7, names: 'Robin, Jo and Kit', label: 'a terracotta apron' },
  ])('stored outfit $outfit', ({ outfit, names, label }) => {
    displays.record.savePrefs({ outfit });
    buildShop(new Scene(), 1);
    expect(card().sub).toBe(`Your assistants are ${names}, in ${label}.`);
    expect(card().rows).toEqual([['Change it', 'Click again for the next outfit']]);
  });

  it.each([
    { look: 'soft-clay', colour: '#3f8f8a' },
    { look: 'village', colour: '#4c857d' },
  ] as const)('without a store colour Sam\'s apron is teal in the $look look', ({ look, colour }) => {
    emptyMakerCaches();
    const scene = new Scene();
    const staff = buildShop(scene, 1);
    dressStaff(look, displays);
    const cloth = staff[0]!.children[0]!.children[0] as Mesh;
    expect(`#${(cloth.material as MeshStandardMaterial).color.getHexString()}`).toBe(colour);
  });

  it('changing it recolours the aprons and rewrites every badge in place', () => {
    const scene = new Scene();
    const staff = buildShop(scene, 1);
    dressStaff(look, displays);
    const badges = staff.map((s) => s.children[0]!.children[1] as Mesh);
    const texts = badges.map((b) => recordTexts(((b.material as MeshStandardMaterial).map!.image as HTMLCanvasElement).getContext('2d') as CanvasRenderingContext2D));
    card().act!();
    dressStaff(look, displays);
    expect(texts.map((t) => t.map((x) => x.text))).toEqual([['Alex'], ['Robin'], ['Jo']]);
    expect(staff.map((s) => s.children[0]!.children[1])).toEqual(badges);
    expect(staffName(displays.record, 0)).toBe('Alex');
  });
});

describe('stands and figures', () => {
  it('two stands dress once; one left keeps the aprons; none takes them off and frees the badges', () => {
    const scene = new Scene();
    let staff = buildShop(scene, 2);
    dressStaff(look, displays);
    dressStaff(look, displays);
    expect(aprons(staff)).toEqual([1, 1, 1]);
    const freed: Texture[] = [];
    for (const s of staff) ((s.children[0]!.children[1] as Mesh).material as MeshStandardMaterial).map!.addEventListener('dispose', (e) => freed.push(e.target as Texture));
    // the same figures with one stand and then none (a build keeps the staff when only the stands change)
    displays.begin();
    makeStaffOutfits(models);
    displays.end();
    dressStaff(look, displays);
    expect(aprons(staff)).toEqual([1, 1, 1]);
    // a build with no stand
    displays.begin();
    displays.end();
    dressStaff(look, displays);
    expect(aprons(staff)).toEqual([0, 0, 0]);
    expect(freed).toHaveLength(3);
    staff = buildShop(scene, 0);
    dressStaff(look, displays);
    expect(dressedFigures(displays)).toBe(0);
  });

  it('keeps three badges alive over ten rebuilds with a stand', () => {
    const scene = new Scene();
    const made = new Set<Texture>();
    let alive = 0;
    for (let k = 0; k < 10; k++) {
      const staff = buildShop(scene, 1);
      dressStaff(look, displays);
      for (const s of staff) {
        const map = ((s.children[0]!.children[1] as Mesh).material as MeshStandardMaterial).map!;
        if (made.has(map)) continue;
        made.add(map);
        alive += 1;
        map.addEventListener('dispose', () => (alive -= 1));
      }
    }
    dressStaff(look, displays);
    expect(made.size).toBe(30);
    expect([alive, dressedFigures(displays)]).toEqual([3, 3]);
  });
});
