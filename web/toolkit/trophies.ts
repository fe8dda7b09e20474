// The store's trophies on the shelf by the back wall: models in the village
// look when it has all three, otherwise small gold figures built in code;
// one label strip beneath them, redrawn only when a label changes.
import { ExtrudeGeometry, Group, type Object3D } from 'three';
import type { LookId } from '../data/types';
import type { CanvasPanel } from './canvas-panel';
import { fitFont } from './canvas-panel';
import { MeshBuilder } from './mesh-builder';
import { starShape } from './shapes';
import { CARD_FILL, CARD_LINE, darkTone, LABEL_INK } from './tones';
import type { DisposableStore } from '../base/lifecycle';

export const TROPHIES = ['first_order', 'record_day', 'orders_100'] as const;
export type TrophyId = (typeof TROPHIES)[number];

export interface EarnedTrophy {
  id: string;
  label: string;
}

const TROPHY_MODELS: Record<TrophyId, string> = {
  first_order: 'trophy-cup',
  record_day: 'trophy-star',
  orders_100: 'trophy-medal',
};

const GOLD = '#e8b93a';
const PALE_GOLD = '#f4d576';

function builtTrophy(look: LookId, id: TrophyId, trash: DisposableStore): Object3D {
  const b = new MeshBuilder().box(0.16, 0.035, 0.12, darkTone(look), 0, 0.0175, 0);
  if (id === 'first_order') {
    b.cyl(0.018, 0.032, 0.07, GOLD, 0, 0.07, 0)
      .cyl(0.085, 0.04, 0.13, GOLD, 0, 0.17, 0)
      .cyl(0.07, 0.07, 0.012, PALE_GOLD, 0, 0.236, 0)
      .box(0.028, 0.07, 0.026, GOLD, -0.098, 0.185, 0)
      .box(0.028, 0.07, 0.026, GOLD, 0.098, 0.185, 0);
  } else if (id === 'record_day') {
    const star = new ExtrudeGeometry(starShape(), { depth: 0.05, bevelEnabled: false });
    star.scale(0.52, 0.52, 1).translate(0, 0, -0.025);
    b.cyl(0.016, 0.022, 0.06, GOLD, 0, 0.065, 0).add(star, GOLD, 0, 0.2, 0);
  } else {
    b.cyl(0.016, 0.022, 0.06, GOLD, 0, 0.065, 0)
      .cyl(0.1, 0.1, 0.035, GOLD, 0, 0.19, 0, Math.PI / 2, 16)
      .cyl(0.068, 0.068, 0.02, PALE_GOLD, 0, 0.19, 0.012, Math.PI / 2, 16);
  }
  return b.mesh(trash);
}

/** The three trophies in shelf order, all hidden. */
export function makeTrophies(look: LookId, trash: DisposableStore, props: ReadonlyMap<string, Object3D> | null | undefined): Object3D[] {
  const models = TROPHIES.map((id) => props?.get(TROPHY_MODELS[id]));
  const modelled = look === 'village' && models.every((m) => !!m);
  return TROPHIES.map((id, i) => {
    let trophy: Object3D;
    if (modelled) {
      trophy = new Group();
      trophy.add((models[i] as Object3D).clone(true));
    } else {
      trophy = builtTrophy(look, id, trash);
    }
    trophy.visible = false;
    return trophy;
  });
}

export class TrophyShelf {
  said: string | null = null;

  constructor(
    readonly labels: CanvasPanel,
    readonly made: Map<string, Object3D>,
  ) {}

  mesh(id: string): Object3D | undefined {
    return this.made.get(id);
  }

  /** Shows the earned trophies and their labels. */
  set(list: readonly EarnedTrophy[]): void {
    const earned = new Map(list.map((t) => [t.id, t.label]));
    for (const [id, trophy] of this.made) {
      trophy.visible = earned.has(id);
      trophy.scale.setScalar(1.3);
      trophy.updateMatrix();
    }
    const key = TROPHIES.map((id) => earned.get(id) ?? '\0').join('|');
    if (key === this.said) return;
    this.said = key;
    const { c, w: W, h: H } = this.labels;
    c.clearRect(0, 0, W, H);
    const col = W / 3;
    TROPHIES.forEach((id, i) => {
      const label = earned.get(id);
      if (label === undefined) return;
      c.beginPath();
      c.roundRect(i * col + 3, 3, col - 6, H - 6, 5);
      c.fillStyle = CARD_FILL;
      c.fill();
      c.strokeStyle = CARD_LINE;
      c.lineWidth = 2;
      c.stroke();
      c.fillStyle = LABEL_INK;
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      fitFont(c, label, 700, 19, col - 22);
      c.fillText(label, i * col + col / 2, H / 2 + 1);
    });
    this.labels.tex.needsUpdate = true;
  }
}
