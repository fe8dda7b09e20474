// The shop-front signs that follow the state of the shop rather than a figure:
// the open sign, the campaign banner, the sale bunting, the record balloons
// and the weather vane.
import { Group, type Object3D } from 'three';
import { liveStats, type LiveStatsData } from '../data/live-stats';
import { makeGlow } from '../toolkit/lamps';
import { brassMaterial } from '../toolkit/materials';
import type { LookId } from '../data/types';
import { makeBox, makeSphere, placeAt } from '../toolkit/makers';
import type { AccessoryModels } from './accessory-row';
import { fillRounded, fitFont, roundedPath } from './board-kit';
import { isBuilding, onFrame, onStatsChange, openRecord } from './displays';
import {
  beginFaceDraw, brandBase, type DecoFace, drawSoftNote, faceChanged, faceDrawn, makeFace, makeFitting, makeFrameBox, makePostBox,
} from './deco-face';
import { makeFallbackBalloons } from './fallbacks';
import { registerInspectable } from './inspect';
import { activePromotion, DOOR_WORDS, doorWordIndex } from './world-state';

/** Draws the face anew when its key changed. */
function redraw(face: DecoFace, key: string, draw: () => void): void {
  if (!faceChanged(face, key)) return;
  draw();
  faceDrawn(face);
}

/** A group its piece shows and hides after the build. */
function shownWhile(child: Object3D): Group {
  const g = new Group();
  g.userData.keep = true;
  g.add(child);
  return g;
}

// ---- the open sign

export function makeOpenSign(look: LookId): Group {
  const world = openRecord();
  const root = new Group();
  const backing = look === 'village' ? makePostBox(look, 0.92, 0.42, 0.05) : makeBox(0.92, 0.42, 0.05, '#3a3338', 0.03);
  backing.position.set(0, 2.95, 0.025);
  root.add(backing, placeAt(makeFitting(look, 0.02, 0.2, 0.02), -0.3, 3.26, 0.03), placeAt(makeFitting(look, 0.02, 0.2, 0.02), 0.3, 3.26, 0.03));
  const face = makeFace(look, 0.86, 0.36, 300, { lit: true, clear: true });
  face.mesh.position.set(0, 2.95, 0.053);
  face.mesh.userData.keep = true;
  const glow = placeAt(makeGlow(1), 0, 2.95, 0.12);
  glow.userData.keep = true;
  root.add(face.mesh, glow);
  let lit = false;
  const neon = look === 'village' ? '#ffb45e' : '#ff8fa8';
  const update = (data: LiveStatsData): void => {
    lit = data.present > 0;
    const word = DOOR_WORDS[doorWordIndex(world.prefs())];
    glow.visible = lit;
    redraw(face, `${word}|${lit}`, () => {
      const c = beginFaceDraw(face, true);
      const { W, H } = face;
      fitFont(c, word, Math.round(0.62 * H), 0.9 * W, 700);
      const y = H / 2 + 2;
      if (lit) {
        c.fillStyle = neon;
        c.shadowColor = neon;
        c.shadowBlur = 16;
        c.fillText(word, W / 2, y);
        c.shadowBlur = 0;
        c.shadowColor = 'rgba(0, 0, 0, 0)';
        c.fillStyle = '#fff8ee';
        c.fillText(word, W / 2, y);
      } else {
        c.fillStyle = 'rgba(190, 170, 160, 0.45)';
        c.fillText(word, W / 2, y);
      }
    });
  };
  update(liveStats.data());
  onStatsChange(update);
  registerInspectable(root, 'neon-open', () => {
    const index = doorWordIndex(world.prefs());
    return {
      title: 'Open sign',
      sub: lit ? 'Lit: shoppers are in your shop.' : 'Dark: nobody is in your shop right now. It lights up when someone comes in.',
      rows: [['Word', `\u201c${DOOR_WORDS[index]}\u201d`], ['Change it', 'Click again for another word']],
      act: () => world.savePrefs({ word: (index + 1) % DOOR_WORDS.length }),
    };
  });
  return root;
}

// ---- the campaign banner

export function makeCampaignBanner(look: LookId): Group {
  const world = openRecord();
  const root = new Group();
  const banner = shownWhile(new Group());
  for (const x of [-1.35, 1.35]) {
    banner.add(placeAt(makePostBox(look, 0.07, 1.1, 0.07, 0.02), x, 3.75, -0.15), placeAt(makeFitting(look, 0.1, 0.06, 0.1), x, 4.32, -0.15));
  }
  const face = makeFace(look, 2.6, 0.56, 640, { clear: true });
  face.mesh.position.set(0, 3.88, -0.11);
  banner.add(face.mesh);
  root.add(banner);
  let promo: string | null = null;
  const update = (data: LiveStatsData): void => {
    promo = activePromotion(data);
    banner.visible = promo !== null || world.state.arranging;
    const colour = brandBase(look, world.state.store?.color);
    redraw(face, `${promo ?? ''}|${colour}`, () => {
      const c = beginFaceDraw(face, true);
      const { W, H } = face;
      c.fillStyle = colour;
      fillRounded(c, 0, 0, W, H, 10);
      c.setLineDash([10, 8]);
      c.lineWidth = 3;
      c.strokeStyle = 'rgba(255, 250, 238, 0.7)';
      roundedPath(c, 10, 10, W - 20, H - 20, 6);
      c.stroke();
      c.setLineDash([]);
      const text = promo ?? 'No campaign running';
      fitFont(c, text, Math.round(0.46 * H), 0.86 * W, 800);
      c.fillStyle = '#fffaf0';
      c.fillText(text, W / 2, H / 2 + 3);
    });
  };
  update(liveStats.data());
  onStatsChange(update);
  registerInspectable(root, 'campaign-banner', () => ({
    title: 'Campaign banner',
    sub: promo ? `Running now: ${promo}` : 'It goes up while a promotion is running, and comes down when it ends.',
    rows: [],
  }));
  return root;
}


// ---- the sale bunting and the record balloons: they come out on their day

/** The string of flags, shown while a promotion runs (or arrange mode is on). */
export function makeSaleBunting(flags: Object3D): Group {
  const world = openRecord();
  const root = new Group();
  const shown = shownWhile(flags);
  root.add(shown);
  let promo: string | null = null;
  const update = (data: LiveStatsData): void => {
    promo = activePromotion(data);
    shown.visible = promo !== null || world.state.arranging;
  };
  // a thumbnail shows the flags
  if (isBuilding()) update(liveStats.data());
  onStatsChange(update);
  registerInspectable(root, 'bunting', () => ({
    title: 'Sale bunting',
    sub: promo ? `Up for: ${promo}` : 'It goes up while a promotion is running.',
    rows: [],
  }));
  return root;
}

export function makeRecordBalloons(models: AccessoryModels | null): Group {
  const world = openRecord();
  const root = new Group();
  const model = models?.props.get('balloons');
  const balloons = model ? model.clone(true) : makeFallbackBalloons();
  balloons.userData.keep = true;
  const shown = shownWhile(balloons);
  root.add(shown);
  let record = false;
  const update = (data: LiveStatsData): void => {
    record = data.recordDay;
    shown.visible = record || world.state.arranging;
  };
  if (isBuilding()) update(liveStats.data());
  onStatsChange(update);
  onFrame((s, reduced) => {
    if (!shown.visible || reduced) return;
    balloons.rotation.z = 0.025 * Math.sin(0.9 * s);
    balloons.rotation.x = 0.02 * Math.sin(0.7 * s + 1);
    balloons.updateMatrix();
  });
  registerInspectable(root, 'balloons', () => ({
    title: 'Record balloons',
    sub: record
      ? 'A record day: more orders than any day before. They go at midnight.'
      : 'They come out on a record day: more orders than any day before.',
    rows: [],
  }));
  return root;
}

// ---- the weather vane

export function weatherVaneTurn(seconds: number, reducedMotion: boolean): number {
  return reducedMotion ? 0.6 : 0.6 + 0.5 * Math.sin(0.23 * seconds) + 0.12 * Math.sin(0.71 * seconds);
}

export function makeWeatherVane(look: LookId): Group {
  const root = new Group();
  const vane = new Group();
  vane.position.set(0, 4.35, -0.15);
  vane.userData.keep = true;
  vane.add(makeFitting(look, 0.7, 0.04, 0.04), placeAt(makeFitting(look, 0.1, 0.16, 0.02), 0.32, 0, 0), placeAt(makeFitting(look, 0.14, 0.2, 0.02), -0.32, 0.03, 0));
  const ball = makeSphere(0.05, '#8d8f96');
  if (look === 'village') ball.material = brassMaterial();
  root.add(placeAt(makePostBox(look, 0.05, 1, 0.05, 0.015), 0, 3.8, -0.15), vane, placeAt(ball, 0, 4.42, -0.15));
  for (const [dx, dz] of [[0.26, 0], [-0.26, 0], [0, 0.26], [0, -0.26]] as const) {
    root.add(placeAt(makeFitting(look, 0.03, 0.03, 0.03), dx, 4.16, -0.15 + dz));
  }
  const face = makeFace(look, 0.62, 0.3, 250);
  face.mesh.position.set(0, 3.62, -0.103);
  root.add(placeAt(makeFrameBox(look, 0.68, 0.36, 0.05, 0.02), 0, 3.62, -0.13), face.mesh);
  // nothing tells the store's weather yet: the board says so
  const update = (): void => {
    redraw(face, `unknown`, () => {
      const c = beginFaceDraw(face);
      drawSoftNote(look, c, face.W, face.H / 2, 'Weather not known', Math.round(0.2 * face.H));
    });
  };
  update();
  onStatsChange(update);
  onFrame((s, reduced) => {
    vane.rotation.y = weatherVaneTurn(s, reduced);
    vane.updateMatrix();
  });
  registerInspectable(root, 'weather', () => ({
    title: 'Weather and sky',
    sub: 'The weather where your store is, once its location is known.',
    rows: [],
  }));
  return root;
}
