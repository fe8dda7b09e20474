// The marks arrange mode shows over every piece and thing: a dashed outline
// on the ground with a turn mark above, or a dot on a wall thing. Their
// materials are drawn once and live for the page.
import {
  CanvasTexture, Mesh, MeshBasicMaterial, type Object3D, PlaneGeometry, Sprite, SpriteMaterial, SRGBColorSpace,
} from 'three';
import { newDrawing } from '../toolkit/canvas';

let outlineMaterial: MeshBasicMaterial | undefined;
let outlineGeometry: PlaneGeometry | undefined;
let dotMaterial: SpriteMaterial | undefined;
let turnMaterial: SpriteMaterial | undefined;

function texture(canvas: HTMLCanvasElement): CanvasTexture {
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}

function outline(): MeshBasicMaterial {
  if (!outlineMaterial) {
    const { canvas, ctx } = newDrawing(128, 128);
    ctx.beginPath();
    ctx.roundRect(6, 6, 116, 116, 16);
    ctx.fillStyle = 'rgba(77, 189, 180, 0.14)';
    ctx.fill();
    // a white halo under a deep teal dash reads on the light clay floor and on the dark boards alike
    ctx.setLineDash([14, 8]);
    ctx.lineWidth = 7;
    ctx.strokeStyle = 'rgba(255, 255, 255, 0.75)';
    ctx.stroke();
    ctx.lineWidth = 4;
    ctx.strokeStyle = 'rgba(31, 140, 132, 0.95)';
    ctx.stroke();
    outlineMaterial = new MeshBasicMaterial({ map: texture(canvas), transparent: true, depthWrite: false });
  }
  return outlineMaterial;
}

function dot(): SpriteMaterial {
  if (!dotMaterial) {
    const { canvas, ctx } = newDrawing(96, 96);
    ctx.beginPath();
    ctx.arc(48, 48, 26, 0, Math.PI * 2);
    ctx.fillStyle = '#4dbdb4';
    ctx.fill();
    ctx.lineWidth = 6;
    ctx.strokeStyle = 'rgba(255, 255, 255, 0.95)';
    ctx.stroke();
    dotMaterial = new SpriteMaterial({ map: texture(canvas), depthTest: false, transparent: true, opacity: 0.6 });
  }
  return dotMaterial;
}

function turnMark(): SpriteMaterial {
  if (!turnMaterial) {
    const { canvas, ctx } = newDrawing(128, 128);
    ctx.beginPath();
    ctx.arc(64, 64, 54, 0, Math.PI * 2);
    ctx.fillStyle = '#3fb1a8';
    ctx.fill();
    ctx.lineWidth = 6;
    ctx.strokeStyle = '#ffffff';
    ctx.stroke();
    const from = -0.42 * Math.PI + 1.55 * Math.PI;
    const to = -0.42 * Math.PI;
    ctx.beginPath();
    ctx.arc(64, 64, 26, from, to, true);
    ctx.lineWidth = 9;
    ctx.lineCap = 'round';
    ctx.stroke();
    const px = 64 + 26 * Math.cos(to);
    const py = 64 + 26 * Math.sin(to);
    ctx.beginPath();
    ctx.moveTo(px + 17, py + 3);
    ctx.lineTo(px - 5, py - 17);
    ctx.lineTo(px - 9, py + 13);
    ctx.closePath();
    ctx.fillStyle = '#ffffff';
    ctx.fill();
    turnMaterial = new SpriteMaterial({ map: texture(canvas), depthTest: false, transparent: true, opacity: 0.92 });
  }
  return turnMaterial;
}

/** A new turn-mark sprite, flagged for picking; its material is a clone, so each may fade alone. */
export function arrangeMarkTexture(): Sprite {
  const sprite = new Sprite(turnMark().clone());
  sprite.scale.setScalar(0.3);
  sprite.renderOrder = 6;
  sprite.userData.turnMark = true;
  return sprite;
}

/** The marks of the current build, shown together in arrange mode. */
export const buildHints: Object3D[] = [];

/** Adds the hidden arrange marks of a w × d box centred at (x, z), its mark height y. */
export function addArrangeHints(
  parent: Object3D, x: number, z: number, w: number, d: number, y: number, floorStanding: boolean, base = 0,
): void {
  const marks: Object3D[] = [];
  if (floorStanding) {
    outlineGeometry ??= new PlaneGeometry(1, 1);
    const ring = new Mesh(outlineGeometry, outline());
    ring.rotation.x = -Math.PI / 2;
    ring.scale.set(w + 0.3, d + 0.3, 1);
    ring.position.set(x, base + 0.036, z);
    ring.renderOrder = 3;
    const turn = arrangeMarkTexture();
    turn.position.set(x, y + 0.26, z);
    marks.push(ring, turn);
  } else {
    const spot = new Sprite(dot());
    spot.scale.setScalar(0.17);
    spot.position.set(x, y + 0.2, z);
    marks.push(spot);
  }
  for (const m of marks) {
    m.visible = false;
    m.userData.arrangeHint = true;
    parent.add(m);
    buildHints.push(m);
  }
}
