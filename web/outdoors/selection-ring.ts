// The glowing teal ring laid under the selected shopper.
import { CanvasTexture, Mesh, MeshBasicMaterial, PlaneGeometry, SRGBColorSpace } from 'three';
import { newDrawing } from '../toolkit/canvas';

export const SELECTION_RING_SIZE = 1.75;

export function makeSelectionRing(): Mesh {
  const { canvas, ctx } = newDrawing(256, 256);
  const glow = ctx.createRadialGradient(128, 128, 0, 128, 128, 128);
  glow.addColorStop(0, 'rgba(120, 214, 204, 0.10)');
  glow.addColorStop(62 / 128, 'rgba(120, 214, 204, 0.20)');
  glow.addColorStop(84 / 128, 'rgba(96, 204, 194, 0.55)');
  glow.addColorStop(100 / 128, 'rgba(120, 214, 204, 0.16)');
  glow.addColorStop(1, 'rgba(120, 214, 204, 0)');
  ctx.fillStyle = glow;
  ctx.fillRect(0, 0, 256, 256);
  ctx.beginPath();
  ctx.arc(128, 128, 84, 0, Math.PI * 2);
  ctx.lineWidth = 7;
  ctx.strokeStyle = 'rgba(62, 178, 170, 0.95)';
  ctx.stroke();
  const map = new CanvasTexture(canvas);
  map.colorSpace = SRGBColorSpace;
  const material = new MeshBasicMaterial({ map, transparent: true, depthWrite: false, toneMapped: false });
  const ring = new Mesh(new PlaneGeometry(SELECTION_RING_SIZE, SELECTION_RING_SIZE), material);
  ring.rotation.x = -Math.PI / 2;
  ring.renderOrder = 2;
  ring.visible = false;
  return ring;
}
