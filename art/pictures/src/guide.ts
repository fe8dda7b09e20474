// The painted guide: the shop's floor seen from above in watercolour on
// paper, each station a painted spot with its name, the door at the front.
import type { SKRSContext2D } from '@napi-rs/canvas';
import { STATIONS } from '../../../web/floor/plan';
import { circle, rgba, seeded, shade } from './styles';

const PAPER = '#f4ead6';
const WASHES = ['#e7a98f', '#a9c7a4', '#f0c978', '#9db8d9', '#c9a6cf'];

function wash(ctx: SKRSContext2D, x: number, y: number, r: number, colour: string, rand: () => number): void {
  // a watercolour blot: many faint overlapping blobs with a darker rim
  for (let i = 0; i < 10; i++) {
    const rx = x + (rand() - 0.5) * r * 0.4;
    const ry = y + (rand() - 0.5) * r * 0.4;
    const rr = r * (0.7 + rand() * 0.35);
    const g = ctx.createRadialGradient(rx, ry, rr * 0.2, rx, ry, rr);
    g.addColorStop(0, rgba(colour, 0.1));
    g.addColorStop(0.85, rgba(colour, 0.16));
    g.addColorStop(1, rgba(colour, 0));
    ctx.fillStyle = g;
    ctx.fill(circle(rx, ry, rr));
  }
}

export function paintGuide(ctx: SKRSContext2D, w: number, h: number, font: string): void {
  const rand = seeded(20240611);
  ctx.fillStyle = PAPER;
  ctx.fillRect(0, 0, w, h);
  // paper grain
  for (let i = 0; i < 9000; i++) {
    ctx.fillStyle = rgba(rand() < 0.5 ? '#ffffff' : '#b89f7a', 0.05 + rand() * 0.05);
    ctx.fillRect(rand() * w, rand() * h, 2 + rand() * 3, 1 + rand() * 2);
  }
  // the floor: 14 × 11 metres drawn at 140 px a metre, warm planks in a loose wash
  const scale = 140;
  const ox = (w - 14 * scale) / 2 + 30;
  const oy = 150;
  const floorW = 14 * scale;
  const floorH = 9.6 * scale;
  ctx.fillStyle = rgba('#d9b48a', 0.55);
  ctx.fillRect(ox, oy, floorW, floorH);
  for (let y = oy; y < oy + floorH; y += 46) {
    ctx.strokeStyle = rgba('#8b6138', 0.18 + rand() * 0.1);
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(ox, y);
    for (let x = ox; x <= ox + floorW; x += 80) ctx.lineTo(x, y + (rand() - 0.5) * 3);
    ctx.stroke();
  }
  ctx.strokeStyle = rgba('#6b4a2c', 0.75);
  ctx.lineWidth = 14;
  ctx.strokeRect(ox, oy, floorW, floorH);
  // the door in the front wall: the street side (x = 0), near the front corner
  const zAt = (z: number) => oy + z * scale * (9.6 / 11);
  ctx.fillStyle = PAPER;
  ctx.fillRect(ox - 10, zAt(8.5), 20, zAt(10.5) - zAt(8.5));
  ctx.save();
  ctx.translate(ox - 40, (zAt(8.5) + zAt(10.5)) / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.font = `700 56px "${font}"`;
  ctx.fillStyle = rgba('#6b4a2c', 0.9);
  ctx.textAlign = 'center';
  ctx.fillText('door', 0, 0);
  ctx.restore();
  ctx.textAlign = 'center';

  const names = Object.keys(STATIONS).filter((n) => n !== 'outside');
  names.forEach((name, i) => {
    const station = STATIONS[name];
    const sx = station.spots.reduce((a, s) => a + s.x, 0) / station.spots.length;
    const sz = station.spots.reduce((a, s) => a + s.z, 0) / station.spots.length;
    const x = ox + Math.min(13.4, Math.max(0.6, sx)) * scale;
    const y = zAt(Math.min(10.4, Math.max(0.5, sz)));
    const colour = WASHES[i % WASHES.length];
    wash(ctx, x, y, 95, colour, rand);
    ctx.strokeStyle = rgba(shade(colour, -0.45), 0.6);
    ctx.lineWidth = 5;
    ctx.stroke(circle(x, y, 40));
    ctx.fillStyle = rgba(shade(colour, -0.55), 0.95);
    ctx.font = `700 40px "${font}"`;
    ctx.fillText(name.replace(/\d$/, ' 2'), x, y + 92);
  });

  ctx.font = `800 84px "${font}"`;
  ctx.fillStyle = rgba('#5a3a22', 0.92);
  ctx.fillText('Your little shop', w / 2, 105);
}
