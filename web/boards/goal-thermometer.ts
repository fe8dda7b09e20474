// The goal thermometer: this month's orders against the goal the merchant
// picks, as a liquid column that eases up its tube beside a scale.
import { CylinderGeometry, Group, Mesh, MeshStandardMaterial } from 'three';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { seams } from '../data/seams';
import { formatCount } from '../data/quantities';
import { brandPalette } from '../toolkit/brand';
import { makeSphere } from '../toolkit/makers';
import type { LookId } from '../data/types';
import type { AccessoryBuild, AccessoryModels } from './accessory-row';
import { boardPalette, useFont } from './board-kit';
import { beginFaceDraw, type DecoFace, faceChanged, faceDrawn, fitText, makeFace, makeFrameBox, MONTH_NAMES, put } from './deco-face';
import { isBuilding, onFrame, onStatsChange, openRecord, trackDisposable } from './displays';
import { registerInspectable } from './inspect';
import { goalOf, nextGoal } from './world-state';

const TUBE = 0.86;
const COLUMN_FOOT = 1.63;
const BOARD_FOOT = 1.34;
const BOARD_H = 1.42;

/** The scale's five values for a goal, halves rounded up. */
export function goalTicks(goal: number): number[] {
  return [0, 1, 2, 3, 4].map((k) => Math.round((goal * k) / 4));
}

export function goalText(orders: number, goal: number): string {
  return `${formatCount(orders)} of ${formatCount(goal)} orders this month${orders >= goal ? ': goal reached' : ''}.`;
}

export function drawGoalFace(face: DecoFace, orders: number, goal: number): void {
  if (!faceChanged(face, `${orders}|${goal}`)) return;
  const c = beginFaceDraw(face);
  const pal = boardPalette(face.look);
  const { W, H } = face;
  fitText(c, 'Goal', W / 2, 0.05 * H, 0.2 * W, 0.9 * W, 800, pal.ink);
  // the month by the computer's own clock
  const month = MONTH_NAMES[new Date(seams().clock.now()).getMonth()];
  fitText(c, month, W / 2, 0.1 * H, 0.13 * W, 0.9 * W, 600, pal.soft);
  const yb = H * (1 - (COLUMN_FOOT - BOARD_FOOT) / BOARD_H);
  const yt = yb - (TUBE / BOARD_H) * H;
  const ticks = goalTicks(goal);
  c.textAlign = 'left';
  ticks.forEach((value, k) => {
    const y = yb + ((yt - yb) * k) / 4;
    c.fillStyle = pal.soft;
    c.fillRect(0.52 * W, y - 1.5, 0.12 * W, 3);
    useFont(c, 0.11 * W, 700);
    c.fillText(formatCount(value), 0.68 * W, y + 1);
  });
  c.textAlign = 'center';
  fitText(c, `${formatCount(orders)} of ${formatCount(goal)}`, W / 2, 0.91 * H, 0.16 * W, 0.92 * W, 800, pal.ink);
  fitText(c, 'orders', W / 2, 0.96 * H, 0.12 * W, 0.9 * W, 600, pal.soft);
  faceDrawn(face);
}

/** Sets the column to show the fraction s of the tube. */
function setColumn(column: Mesh, s: number): void {
  column.scale.y = Math.max(0.001, TUBE * s);
  column.position.y = COLUMN_FOOT + (TUBE / 2) * s;
  column.updateMatrix();
}

export interface GoalThermometer {
  root: Group;
  column: Mesh;
  face: DecoFace;
  update(data: Pick<LiveStatsData, 'monthOrders'>): void;
  /** The frame callback's easing step. */
  ease(reducedMotion: boolean): void;
}

/** The thermometer with its liquid in the brand colour (the shown store's unless given). */
export function buildGoalThermometer(look: LookId, colour: string | null | undefined = openRecord().state.store?.color): GoalThermometer {
  const world = openRecord();
  const root = new Group();
  root.add(put(makeFrameBox(look, 0.44, 1.5, 0.05, 0.03), 0, 2.05, 0.025));
  const face = makeFace(look, 0.36, BOARD_H, 150);
  root.add(put(face.mesh, 0, 2.05, 0.052));

  const liquid = new MeshStandardMaterial({
    color: brandPalette(colour, look)?.base ?? '#d2604a',
    roughness: 0.45, metalness: 0, emissive: '#5a1a10', emissiveIntensity: 0.15,
  });
  const glass = new MeshStandardMaterial({ color: '#ffffff', roughness: 0.1, metalness: 0, transparent: true, opacity: 0.28, depthWrite: false });
  const tubeGeometry = new CylinderGeometry(0.045, 0.045, TUBE, 16, 1, true);
  const columnGeometry = new CylinderGeometry(0.03, 0.03, 1, 12);
  trackDisposable(liquid, glass, tubeGeometry, columnGeometry);
  const bulb = makeSphere(0.075, '#d2604a');
  bulb.material = liquid;
  root.add(put(bulb, -0.06, 1.57, 0.11));
  root.add(put(new Mesh(tubeGeometry, glass), -0.06, 2.06, 0.11));
  const column = new Mesh(columnGeometry, liquid);
  column.userData.keep = true;
  column.position.x = -0.06;
  column.position.z = 0.11;
  root.add(column);

  let target = 0;
  let shown = 0;
  const update = (data: Pick<LiveStatsData, 'monthOrders'>) => {
    const goal = goalOf(world.prefs());
    target = Math.min(1, data.monthOrders / goal);
    drawGoalFace(face, data.monthOrders, goal);
  };
  const ease = (reducedMotion: boolean) => {
    if (Math.abs(shown - target) < 0.001) return;
    shown = reducedMotion ? target : shown + (target - shown) * 0.08;
    setColumn(column, shown);
  };
  update(liveStats.data());
  shown = target;
  setColumn(column, shown);
  return { root, column, face, update, ease };
}

export function makeGoalThermometer(look: LookId, _models: AccessoryModels | null, build?: Pick<AccessoryBuild, 'identity'>): Group {
  const world = openRecord();
  const goal = build ? buildGoalThermometer(look, build.identity.color) : buildGoalThermometer(look);
  let orders = liveStats.data().monthOrders;
  if (isBuilding()) {
    onStatsChange((data) => {
      orders = data.monthOrders;
      goal.update(data);
    });
    onFrame((_seconds, reducedMotion) => goal.ease(reducedMotion));
  }
  registerInspectable(goal.root, 'goal', () => ({
    title: 'Goal thermometer',
    sub: goalText(orders, goalOf(world.prefs())),
    rows: [['Change the goal', 'Click again for the next size']],
    act: () => world.savePrefs({ goal: nextGoal(goalOf(world.prefs())) }),
  }));
  return goal.root;
}
