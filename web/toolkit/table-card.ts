// The little price card leaning on the display table's side, facing the room.
import { BoxGeometry, CanvasTexture, Group, Mesh, MeshStandardMaterial, Raycaster, SRGBColorSpace, Vector3, type Object3D } from 'three';
import { newDrawing } from './canvas';
import { registerEmissive } from './night';

let cardMaterial: MeshStandardMaterial | null = null;
let cardGeometry: BoxGeometry | null = null;

function tableCardMaterial(): MeshStandardMaterial {
  if (cardMaterial) return cardMaterial;
  const { canvas, ctx } = newDrawing(160, 112);
  ctx.fillStyle = '#a8703f';
  ctx.beginPath();
  ctx.roundRect(0, 0, 160, 112, 14);
  ctx.fill();
  ctx.fillStyle = '#fbf3e2';
  ctx.beginPath();
  ctx.roundRect(10, 10, 140, 92, 8);
  ctx.fill();
  ctx.fillStyle = '#cc6a4b';
  ctx.beginPath();
  ctx.arc(34, 38, 8, 0, Math.PI * 2);
  ctx.fill();
  ctx.strokeStyle = '#4a3b34';
  ctx.lineCap = 'round';
  for (const [width, x0, y0, x1, y1] of [[7, 54, 38, 122, 38], [11, 30, 72, 84, 72]]) {
    ctx.lineWidth = width;
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    ctx.lineTo(x1, y1);
    ctx.stroke();
  }
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  cardMaterial = new MeshStandardMaterial({ roughness: 0.9, metalness: 0, emissive: 0xffffff, emissiveMap: texture });
  registerEmissive(cardMaterial, 0.38);
  return cardMaterial;
}

/** A card standing against the table's side, facing out; undefined when no side is in reach. */
export function makeTableCard(table: Object3D, topHeight: number): Group | undefined {
  table.updateMatrixWorld(true);
  const ray = new Raycaster(new Vector3(3, topHeight - 0.14, 3), new Vector3(-1, 0, -1).normalize());
  const hit = ray.intersectObject(table, true)[0];
  if (!hit) return undefined;
  const normal = hit.face ? hit.face.normal.clone().transformDirection(hit.object.matrixWorld) : new Vector3(1, 0, 1);
  normal.y = 0;
  if (normal.lengthSq() < 1e-9) normal.set(1, 0, 1);
  normal.normalize();
  cardGeometry ??= new BoxGeometry(0.24, 0.17, 0.018);
  const card = new Mesh(cardGeometry, tableCardMaterial());
  card.castShadow = true;
  const group = new Group().add(card);
  group.position.copy(hit.point).addScaledVector(normal, 0.012);
  group.rotation.y = Math.atan2(normal.x, normal.z);
  return group;
}
