// Inspect cards: a click on a decoration shows its card, and a second click
// on the same kind of piece within 6 s runs the card's action and shows the
// card again. Pieces hook themselves for picking while the shop is built; the
// first time one is drawn on a canvas, that canvas's clicks are watched.
import { Box3, type Camera, type Object3D, Raycaster, Vector2, Vector3, type Mesh } from 'three';
import { seams } from '../data/seams';
import {
  addInspectable, type CardHandler, type CardPlace, type Displays, type DrawnView, type InspectCard, type InspectWatch,
  type Inspectable, openDisplays, type ScreenRect,
} from './displays';

export type { CardHandler, CardPlace, DrawnView, InspectCard, ScreenRect };

/** A press and release further apart than this turned the camera. */
const CLICK_SLOP_PX = 6;
/** A click on the same kind of piece within this runs its action. */
const SECOND_CLICK_MS = 6000;

/** Sets the one function that shows the world's cards (the main window's; the small window has none); answers its taking back. */
export function useCardHandler(displays: Displays, handler: CardHandler): { dispose(): void } {
  return displays.useCardHandler(handler);
}

/** The view that last drew a piece of the world's shop. */
export function drawnView(displays: Displays): DrawnView | null {
  return displays.inspect.drawn;
}

/** Makes a built piece clickable for its card; outside a shop build it does nothing. */
export function registerInspectable(root: Object3D, id: string, info: () => InspectCard, tap?: () => void): void {
  const displays = openDisplays();
  if (!displays) return;
  addInspectable({ root, id, info, tap });
  watchForInspect(root, displays);
}

function firstMesh(root: Object3D): Mesh | null {
  let found: Mesh | null = null;
  root.traverse((o) => {
    if (!found && (o as Mesh).isMesh) found = o as Mesh;
  });
  return found;
}

/** The piece's first mesh notes, each time it is drawn, which scene, camera and canvas drew it. */
function watchForInspect(root: Object3D, displays: Displays): void {
  const inspect = displays.inspect;
  const mesh = firstMesh(root);
  if (!mesh) return;
  const before = mesh.onBeforeRender;
  mesh.onBeforeRender = function (renderer, scene, camera, ...rest) {
    before.call(this, renderer, scene, camera, ...rest);
    const dom = renderer.domElement;
    inspect.drawn = { scene, camera, dom };
    if (inspect.watched?.canvas !== dom) listenForInspect(dom, displays);
  };
}

function listenForInspect(canvas: HTMLCanvasElement, displays: Displays): void {
  const inspect = displays.inspect;
  inspect.watched?.off();
  const onDown = (e: PointerEvent): void => {
    inspect.down = { x: e.clientX, y: e.clientY };
  };
  const onClick = (e: MouseEvent): void => onInspectClick(e.clientX, e.clientY, displays);
  canvas.addEventListener('pointerdown', onDown);
  canvas.addEventListener('click', onClick);
  inspect.watched = {
    canvas,
    off: () => {
      canvas.removeEventListener('pointerdown', onDown);
      canvas.removeEventListener('click', onClick);
    },
  };
}

const ray = new Raycaster();
ray.layers.enableAll();

/** The nearest hit on a visible (and, unless `sprites`, non-sprite) part under `root`, or null. */
function nearestHit(root: Object3D, sprites: boolean, by: Raycaster = ray): number | null {
  for (const hit of by.intersectObject(root, true)) {
    if (!hit.object.visible) continue;
    if (!sprites && (hit.object as { isSprite?: boolean }).isSprite) continue;
    return hit.distance;
  }
  return null;
}

function onInspectClick(x: number, y: number, displays: Displays): void {
  const inspect: InspectWatch = displays.inspect;
  const view = inspect.drawn;
  if (!view || displays.record.state.arranging) return;
  if (Math.hypot(x - inspect.down.x, y - inspect.down.y) > CLICK_SLOP_PX) return;
  const list = displays.inspectables() as readonly Inspectable<InspectCard>[];
  if (list.length === 0) return;
  const rect = view.dom.getBoundingClientRect();
  const w = rect.width || 1;
  const h = rect.height || 1;
  ray.setFromCamera(new Vector2(((x - rect.left) / w) * 2 - 1, -((y - rect.top) / h) * 2 + 1), view.camera);

  let kept: { item: Inspectable<InspectCard>; distance: number } | null = null;
  for (const item of list) {
    if (!item.root.visible) continue;
    const d = nearestHit(item.root, false);
    if (d !== null && (!kept || d < kept.distance)) kept = { item, distance: d };
  }
  if (!kept) return;
  // a figure in front takes the click (the scene selects it)
  for (const child of view.scene.children) {
    if (!child.visible || !child.userData.person) continue;
    const d = nearestHit(child, true);
    if (d !== null && d < kept.distance) return;
  }

  const { item } = kept;
  item.tap?.();
  const at = seams().clock.perf();
  const second = at - (inspect.lastClick.get(item.id) ?? -Infinity) < SECOND_CLICK_MS;
  inspect.lastClick.set(item.id, at);
  let card = item.info();
  const place: CardPlace = { x, y, box: screenBox(item.root, view.camera, view.dom) };
  if (second && card.act) {
    card.act();
    card = item.info();
  }
  inspect.handler.value?.({ title: card.title, sub: card.sub, rows: card.rows }, place);
}

/** Whether a piece that reacts to a tap lies under the ray (the pointer hand shows). */
export function tappableUnder(displays: Displays, by: Raycaster): boolean {
  return displays.inspectables().some((item) => item.tap !== undefined && item.root.visible && nearestHit(item.root, false, by) !== null);
}

const box = new Box3();
const corner = new Vector3();

/** The viewport rectangle covering every visible mesh under `root` as `camera` draws it on `canvas`, or null. */
export function screenBox(root: Object3D, camera: Camera, canvas: HTMLCanvasElement): ScreenRect | null {
  root.updateWorldMatrix(true, true);
  const rect = canvas.getBoundingClientRect();
  const w = rect.width;
  const h = rect.height;
  const out = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
  const walk = (o: Object3D): void => {
    if (!o.visible) return;
    const mesh = o as Mesh;
    if (mesh.isMesh && mesh.geometry) {
      if (!mesh.geometry.boundingBox) mesh.geometry.computeBoundingBox();
      box.copy(mesh.geometry.boundingBox!).applyMatrix4(mesh.matrixWorld);
      for (let i = 0; i < 8; i++) {
        corner.set(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z).project(camera);
        const px = rect.left + ((corner.x + 1) / 2) * w;
        const py = rect.top + ((1 - corner.y) / 2) * h;
        out.left = Math.min(out.left, px);
        out.right = Math.max(out.right, px);
        out.top = Math.min(out.top, py);
        out.bottom = Math.max(out.bottom, py);
      }
    }
    for (const c of o.children) walk(c);
  };
  walk(root);
  return out.left < out.right ? out : null;
}
