// The music note a whistling shop assistant sends up: drawn once, shared by
// every note, each sprite with its own material so it fades on its own.
import { CanvasTexture, SRGBColorSpace, Sprite, SpriteMaterial } from 'three';
import { newDrawing } from '../toolkit/canvas';

let noteTexture: CanvasTexture | undefined;

function drawNote(): CanvasTexture {
  const { canvas, ctx } = newDrawing(64, 64);
  ctx.fillStyle = '#4a3b46';
  ctx.strokeStyle = '#4a3b46';
  ctx.beginPath();
  ctx.ellipse(24, 47, 11, 8, -0.45, 0, Math.PI * 2);
  ctx.fill();
  ctx.lineWidth = 5;
  ctx.lineCap = 'round';
  ctx.beginPath();
  ctx.moveTo(33, 44);
  ctx.lineTo(33, 9);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(33, 9);
  ctx.quadraticCurveTo(38, 21, 50, 24);
  ctx.stroke();
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}

export function musicNoteSprite(): Sprite {
  noteTexture ??= drawNote();
  const sprite = new Sprite(new SpriteMaterial({ map: noteTexture, transparent: true, depthWrite: false, opacity: 0 }));
  sprite.scale.setScalar(0.2);
  sprite.visible = false;
  return sprite;
}
