// The quiet-hours shutter: it rolls down on its wall once nobody has been in
// for ten minutes, and tells the scene how far down it is so the lights dim
// with it. Several shutters share one amount: the largest of the frame.
import { Group } from 'three';
import { formatHourRange } from '../data/places';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { seams } from '../data/seams';
import { FONT_STACK } from '../data/vocabulary';
import { makeBox } from '../toolkit/makers';
import { makeTexturedBox } from '../toolkit/materials';
import type { LookId } from '../data/types';
import { boardPalette, fillRounded } from './board-kit';
import { type Displays, onFrame, onStatsChange, openDisplays, openRecord } from './displays';
import { type DecoFace, beginFaceDraw, makeFace } from './deco-face';
import { registerInspectable } from './inspect';

export const QUIET_AFTER_MS = 600_000;
/** Seconds between fresh looks at the rule, so the ten minutes run out without any new event. */
const RECHECK_SECONDS = 5;
const STEP = 0.012;

// Page-wide: the page's start. The frame's amount is the world's (its display registry's).
let pageStartedAt: number | null = null;

/** When the page loaded (wall clock); read on first use unless noted. */
export function pageStart(): number {
  pageStartedAt ??= seams().clock.now();
  return pageStartedAt;
}

/** Notes the page's start (the start-up, and tests). */
export function notePageStart(t: number): void {
  pageStartedAt = t;
}

/** How far the world's quiet shutters are down in the frame last drawn, 0 … 1. */
export function shutterAmount(displays: Displays): number {
  return displays.shutterFrame.amount;
}

export function isQuiet(data: Pick<LiveStatsData, 'present' | 'lastSeen'>, now: number): boolean {
  return data.present === 0 && now - Math.max(data.lastSeen || 0, pageStart()) > QUIET_AFTER_MS;
}

interface CurtainLook {
  slats: readonly [string, string, string];
  bar: string;
}

const CURTAIN: Readonly<Record<'village' | 'soft-clay', CurtainLook>> = Object.freeze({
  village: { slats: ['#d8cbb4', '#c3b498', '#a8977a'], bar: '#6e5848' },
  'soft-clay': { slats: ['#d7dadd', '#bfc3c7', '#a3a8ad'], bar: '#7d8186' },
});

function drawCurtain(face: DecoFace): void {
  const c = beginFaceDraw(face, true);
  const { W, H } = face;
  const curtain = CURTAIN[face.look];
  for (let y = 0; y < H; y += 14) {
    const g = c.createLinearGradient(0, y, 0, y + 14);
    g.addColorStop(0, curtain.slats[0]);
    g.addColorStop(0.7, curtain.slats[1]);
    g.addColorStop(1, curtain.slats[2]);
    c.fillStyle = g;
    c.fillRect(0, y, W, Math.min(14, H - y));
  }
  c.fillStyle = curtain.bar;
  c.fillRect(0, H - 22, W, 22);
  c.fillStyle = '#fffaf2';
  fillRounded(c, (W - 240) / 2, H - 92, 240, 56, 8);
  c.fillStyle = boardPalette(face.look).ink;
  c.font = `700 28px ${FONT_STACK}`;
  c.fillText('Quiet for now', W / 2, H - 63);
  face.tex.needsUpdate = true;
}

export function makeQuietShutter(look: LookId): Group {
  const world = openRecord();
  const root = new Group();
  const housing = look === 'village'
    ? makeTexturedBox(2.72, 0.18, 0.16, 'timberDark', 0.03)
    : makeBox(2.72, 0.18, 0.16, '#a9adb3', 0.04);
  housing.position.set(0, 2.65, 0.1);
  const face = makeFace(look, 2.62, 1, 512, { clear: true });
  drawCurtain(face);
  face.mesh.position.y = -0.5;
  face.mesh.userData.keep = true;
  // the holder's origin is the curtain's top edge: scaling it lowers the curtain from the top
  const holder = new Group();
  holder.position.set(0, 2.56, 0.1);
  holder.userData.keep = true;
  holder.add(face.mesh);
  root.add(housing, holder);

  const displays = openDisplays();
  const building = displays !== null;
  let quiet = isQuiet(liveStats.data(), seams().clock.now());
  let busiest: LiveStatsData['busiestToday'] = liveStats.data().busiestToday ?? null;
  let amount = quiet || !building ? 1 : 0;
  let lastCheck: number | null = null;

  const show = (): void => {
    holder.scale.y = Math.max(0.001, 0.86 * amount);
    face.mesh.visible = amount > 0.01;
    holder.updateMatrix();
  };
  show();

  onStatsChange((data) => {
    quiet = isQuiet(data, seams().clock.now());
    busiest = data.busiestToday ?? null;
  });
  // a preview's shutter takes no frames: only a build's registers this
  if (displays) onFrame((s, reduced) => {
    const frame = displays.shutterFrame;
    if (lastCheck === null || s - lastCheck > RECHECK_SECONDS) {
      lastCheck = s;
      quiet = isQuiet(liveStats.data(), seams().clock.now());
    }
    const target = quiet && !world.state.arranging ? 1 : 0;
    if (s !== frame.time) {
      frame.time = s;
      frame.amount = 0;
    }
    if (Math.abs(amount - target) >= 0.002) {
      amount = reduced ? target : amount + Math.max(-STEP, Math.min(STEP, target - amount));
      show();
    }
    frame.amount = Math.max(frame.amount, amount);
  });
  registerInspectable(root, 'quiet-shutter', () => ({
    title: 'Quiet-hours shutter',
    sub: quiet
      ? 'Down, with the lights low: nobody has been in for ten minutes. It rolls up and the lights come back when a shopper comes in.'
      : 'It rolls down and the lights go low after ten minutes with nobody in the shop.',
    rows: busiest ? [['Busiest hour today', `${formatHourRange(busiest.hour)}, ${busiest.n.toLocaleString('en-US')} visits`]] : [],
  }));
  return root;
}
