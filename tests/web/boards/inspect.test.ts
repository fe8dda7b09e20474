// @vitest-environment happy-dom
// Inspect cards on a test piece: a click shows the card, a second one within
// 6 s runs its action (here the goal sizes), a dragged press shows nothing,
// arrange mode shows nothing, and without a handler the actions still run.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BoxGeometry, type Material, Mesh, OrthographicCamera, Scene, type WebGLRenderer } from 'three';
import { Displays } from '../../../web/boards/displays';
import { type InspectCard, registerInspectable, screenBox, useCardHandler } from '../../../web/boards/inspect';
import { goalOf, nextGoal } from '../../../web/boards/world-state';
import { installSeams, MemoryStorage } from '../../../web/data/seams';

/** The display registry a scene's world holds; a fresh one per test. */
let displays = new Displays();
let handler: { dispose(): void };

let clock = 0;
let storage: MemoryStorage;
let restore: () => void;
let canvas: HTMLCanvasElement;
let scene: Scene;
let camera: OrthographicCamera;
let piece: Mesh;
let cards: string[];
let taps: number;

/** A goal thermometer stand-in: its card shows the goal, its action steps to the next size. */
function goalCard(): InspectCard {
  const goal = goalOf(displays.record.prefs());
  return { title: 'Monthly goal', sub: 'Orders this month.', rows: [['Goal', String(goal)]], act: () => displays.record.savePrefs({ goal: nextGoal(goal) }) };
}

function press(x: number, y: number, upX = x, upY = y): void {
  canvas.dispatchEvent(new PointerEvent('pointerdown', { clientX: x, clientY: y }));
  canvas.dispatchEvent(new MouseEvent('click', { clientX: upX, clientY: upY }));
}

beforeEach(() => {
  clock = 100_000;
  storage = new MemoryStorage();
  restore = installSeams({ storage, clock: { now: () => 1_800_000_000_000, perf: () => clock } });
  displays.record.set({ store: { name: 'Fern & Moss', handle: 'fern-moss' } });
  canvas = document.createElement('canvas');
  canvas.getBoundingClientRect = () => ({ left: 0, top: 0, width: 200, height: 200, right: 200, bottom: 200, x: 0, y: 0 }) as DOMRect;
  scene = new Scene();
  camera = new OrthographicCamera(-5, 5, 5, -5, 0.1, 100);
  camera.position.set(0, 0, 10);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  piece = new Mesh(new BoxGeometry(2, 2, 2));
  scene.add(piece);
  cards = [];
  taps = 0;
  displays.begin();
  registerInspectable(piece, 'goal', goalCard, () => void (taps += 1));
  displays.end();
  // the renderer draws the piece once, so its canvas is watched
  piece.onBeforeRender({ domElement: canvas } as WebGLRenderer, scene, camera, piece.geometry, piece.material as Material, null as never);
  handler = useCardHandler(displays, (card) => cards.push(card.rows[0][1]));
});

afterEach(() => {
  displays.dispose();
  displays = new Displays();
  restore();
});

describe('inspect cards', () => {
  it.each([
    [6, 1],
    [7, 0],
  ])('a press and release %i px apart on the piece shows %i cards', (apart, shown) => {
    press(100, 100, 100 + apart, 100);
    expect(cards).toHaveLength(shown);
  });

  it('goal: click, +5 s, +7 s shows 50, 100, 100; the tap runs on each', () => {
    press(100, 100);
    clock += 5000;
    press(100, 100);
    clock += 7000;
    press(100, 100);
    expect(cards).toEqual(['50', '100', '100']);
    expect(taps).toBe(3);
  });

  it('a stored goal of 75 becomes 25 on the second click', () => {
    displays.record.savePrefs({ goal: 75 });
    press(100, 100);
    clock += 1000;
    press(100, 100);
    expect(cards).toEqual(['75', '25']);
  });

  it('misses, and clicks while arranging, show nothing', () => {
    press(5, 5);
    displays.record.set({ arranging: true });
    press(100, 100);
    expect(cards).toEqual([]);
  });

  it('a figure in front takes the click', () => {
    const figure = new Mesh(new BoxGeometry(1, 1, 1));
    figure.position.z = 3;
    figure.userData.person = {};
    scene.add(figure);
    scene.updateMatrixWorld();
    press(100, 100);
    expect(cards).toEqual([]);
    expect(taps).toBe(0);
  });

  it('without a handler (the small window) the tap and the action still run', () => {
    handler.dispose();
    press(100, 100);
    clock += 1000;
    press(100, 100);
    expect(taps).toBe(2);
    expect(goalOf(displays.record.prefs())).toBe(100);
  });

  it('hands the card its place: the click and the piece\'s rectangle on screen', () => {
    const seen = vi.fn();
    handler.dispose();
    useCardHandler(displays, seen);
    press(110, 90);
    const box = screenBox(piece, camera, canvas);
    expect(box).toEqual({ left: 80, top: 80, right: 120, bottom: 120 });
    expect(seen).toHaveBeenCalledWith({ title: 'Monthly goal', sub: 'Orders this month.', rows: [['Goal', '50']] }, { x: 110, y: 90, box });
    piece.visible = false;
    expect(screenBox(piece, camera, canvas)).toBeNull();
  });
});
