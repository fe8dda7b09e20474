// The demo store's product pictures: each garment laid flat on a soft studio
// backdrop, in the first of its catalogue colours (the second tints the
// backdrop), with the knit, print or quilting its name speaks of.
import type { SKRSContext2D } from '@napi-rs/canvas';
import { Path2D } from '@napi-rs/canvas';
import { circle, rgba, seeded, shade } from './styles';

const COLOURS: Record<string, string> = {
  Oatmeal: '#d8c7a8', Moss: '#6f7d45', Heather: '#9a7f99', Ink: '#2f3a52', 'Dusty Rose': '#d59a9a', Fog: '#c9cbc8',
  Natural: '#ece1cb', Charcoal: '#45464a', Rust: '#b4583a', Damson: '#5d3152', Navy: '#27385c', Sage: '#a3b295',
  Sand: '#d9c29c', 'Plum Sprig': '#6e3050', 'Cream Sprig': '#efe3c8', 'Blue Sprig': '#6d8fbf', 'Bottle Green': '#2e5640',
  Tobacco: '#8a5a32', White: '#f6f4ef', Sky: '#a9c9e6', Stone: '#bdb2a1', Olive: '#6d6b3a', 'Blue Stripe': '#5b7fb8',
  Ecru: '#eae0c9', Black: '#27262a', Mustard: '#d7a030', Rose: '#dd9aa6', Plum: '#6e2f55', Camel: '#c39362',
  Forest: '#35553a', Indigo: '#33467a', 'Plum Check': '#7a3a5c', 'Grey Check': '#8e8e8e', Berry: '#9c2f4e', Chestnut: '#8a4b2a',
};

/** Each product's colours, as the demo catalogue lists them. */
const PRODUCT_COLOURS: Record<string, string[]> = {
  'hazel-cable-cardigan': ['Oatmeal', 'Moss'], 'thistle-rib-jumper': ['Heather', 'Ink'],
  'mallow-mohair-jumper': ['Dusty Rose', 'Fog'], 'fernhill-fisherman-sweater': ['Natural', 'Charcoal'],
  'sorrel-knit-vest': ['Rust', 'Oatmeal'], 'damson-button-cardigan': ['Damson', 'Navy'],
  'meadow-linen-midi-dress': ['Sage', 'Sand'], 'briar-smocked-dress': ['Plum Sprig'],
  'clover-tiered-dress': ['Cream Sprig', 'Blue Sprig'], 'rowan-wrap-dress': ['Rust', 'Bottle Green'],
  'juniper-cord-pinafore': ['Navy', 'Tobacco'], 'wren-linen-shirt': ['White', 'Sky'],
  'pebble-linen-shirt': ['Stone', 'Olive'], 'bluebell-striped-shirt': ['Blue Stripe'],
  'elder-collarless-blouse': ['Ecru', 'Black'], 'quince-button-blouse': ['Mustard', 'Rose'],
  'bramble-wool-coat': ['Plum', 'Camel'], 'hollow-quilted-jacket': ['Olive', 'Navy'],
  'larkspur-duffle-coat': ['Camel', 'Forest'], 'oakleaf-chore-jacket': ['Indigo', 'Ecru'],
  'heather-check-scarf': ['Plum Check', 'Grey Check'], 'acorn-bobble-hat': ['Mustard', 'Berry'],
  'willow-canvas-tote': ['Natural'], 'chestnut-leather-satchel': ['Chestnut'],
};

type Texture = 'plain' | 'rib' | 'cable' | 'mohair' | 'quilt' | 'stripe' | 'sprig' | 'check' | 'cord' | 'linen';

interface Top {
  shape: 'top';
  sleeves: 'long' | 'none';
  length: number;
  neck: 'crew' | 'v' | 'shirt' | 'collarless' | 'hood' | 'lapel';
  open: boolean;
  buttons: number;
  pockets: boolean;
  texture: Texture;
}

interface Dress {
  shape: 'dress';
  skirt: 'a' | 'tiered' | 'wrap' | 'smock' | 'pinafore';
  sleeves: boolean;
  texture: Texture;
}

type Garment = Top | Dress | { shape: 'scarf' | 'hat' | 'tote' | 'satchel' };

function garmentOf(handle: string): Garment {
  const top = (t: Partial<Top>): Top => ({ shape: 'top', sleeves: 'long', length: 1, neck: 'crew', open: false, buttons: 0, pockets: false, texture: 'plain', ...t });
  if (handle.includes('scarf')) return { shape: 'scarf' };
  if (handle.includes('hat')) return { shape: 'hat' };
  if (handle.includes('tote')) return { shape: 'tote' };
  if (handle.includes('satchel')) return { shape: 'satchel' };
  if (handle.includes('pinafore')) return { shape: 'dress', skirt: 'pinafore', sleeves: false, texture: 'cord' };
  if (handle.includes('smocked')) return { shape: 'dress', skirt: 'smock', sleeves: true, texture: 'sprig' };
  if (handle.includes('tiered')) return { shape: 'dress', skirt: 'tiered', sleeves: true, texture: 'sprig' };
  if (handle.includes('wrap')) return { shape: 'dress', skirt: 'wrap', sleeves: true, texture: 'plain' };
  if (handle.includes('dress')) return { shape: 'dress', skirt: 'a', sleeves: false, texture: 'linen' };
  if (handle.includes('vest')) return top({ sleeves: 'none', neck: 'v', texture: 'rib' });
  if (handle.includes('cable-cardigan')) return top({ neck: 'v', open: true, buttons: 5, texture: 'cable' });
  if (handle.includes('cardigan')) return top({ neck: 'v', open: true, buttons: 6, texture: 'rib' });
  if (handle.includes('mohair')) return top({ texture: 'mohair' });
  if (handle.includes('fisherman')) return top({ texture: 'cable' });
  if (handle.includes('jumper')) return top({ texture: 'rib' });
  if (handle.includes('striped-shirt')) return top({ neck: 'shirt', open: true, buttons: 6, texture: 'stripe' });
  if (handle.includes('shirt')) return top({ neck: 'shirt', open: true, buttons: 6, texture: 'linen' });
  if (handle.includes('collarless')) return top({ neck: 'collarless', open: true, buttons: 5 });
  if (handle.includes('blouse')) return top({ neck: 'shirt', open: true, buttons: 5 });
  if (handle.includes('quilted')) return top({ neck: 'crew', open: true, buttons: 5, pockets: true, length: 1.05, texture: 'quilt' });
  if (handle.includes('duffle')) return top({ neck: 'hood', open: true, buttons: 3, pockets: true, length: 1.3 });
  if (handle.includes('chore')) return top({ neck: 'shirt', open: true, buttons: 5, pockets: true, texture: 'linen' });
  if (handle.includes('coat')) return top({ neck: 'lapel', open: true, buttons: 4, pockets: true, length: 1.35 });
  return top({});
}

function texture(ctx: SKRSContext2D, kind: Texture, base: string, rand: () => number): void {
  const dark = rgba(shade(base, -0.3), 0.35);
  const light = rgba(shade(base, 0.35), 0.35);
  ctx.lineCap = 'round';
  switch (kind) {
    case 'rib':
    case 'cord':
      ctx.strokeStyle = dark;
      ctx.lineWidth = kind === 'rib' ? 2 : 3;
      for (let x = 0; x < 512; x += kind === 'rib' ? 9 : 12) {
        ctx.beginPath();
        ctx.moveTo(x, 0);
        ctx.lineTo(x, 512);
        ctx.stroke();
      }
      break;
    case 'cable':
      ctx.strokeStyle = dark;
      ctx.lineWidth = 5;
      for (let x = 150; x < 380; x += 52) {
        ctx.beginPath();
        for (let y = 60; y < 480; y += 24) {
          ctx.moveTo(x - 10, y);
          ctx.quadraticCurveTo(x + 12, y + 12, x - 10, y + 24);
          ctx.moveTo(x + 10, y);
          ctx.quadraticCurveTo(x - 12, y + 12, x + 10, y + 24);
        }
        ctx.stroke();
      }
      ctx.lineWidth = 2;
      for (let x = 0; x < 512; x += 26) {
        ctx.beginPath();
        ctx.moveTo(x, 0);
        ctx.lineTo(x, 512);
        ctx.stroke();
      }
      break;
    case 'mohair':
      for (let i = 0; i < 1600; i++) {
        ctx.strokeStyle = rand() < 0.5 ? light : dark;
        ctx.lineWidth = 1;
        const x = rand() * 512;
        const y = rand() * 512;
        ctx.beginPath();
        ctx.moveTo(x, y);
        ctx.lineTo(x + (rand() - 0.5) * 14, y + (rand() - 0.5) * 14);
        ctx.stroke();
      }
      break;
    case 'quilt':
      ctx.strokeStyle = dark;
      ctx.lineWidth = 3;
      for (let k = -512; k < 1024; k += 40) {
        ctx.beginPath();
        ctx.moveTo(k, 0);
        ctx.lineTo(k + 512, 512);
        ctx.moveTo(k + 512, 0);
        ctx.lineTo(k, 512);
        ctx.stroke();
      }
      break;
    case 'stripe':
      ctx.fillStyle = rgba('#ffffff', 0.75);
      for (let x = 0; x < 512; x += 22) ctx.fillRect(x, 0, 8, 512);
      break;
    case 'check':
      ctx.fillStyle = rgba(shade(base, -0.35), 0.45);
      for (let x = 0; x < 512; x += 48) ctx.fillRect(x, 0, 16, 512);
      for (let y = 0; y < 512; y += 48) ctx.fillRect(0, y, 512, 16);
      ctx.fillStyle = rgba('#f5e6c8', 0.5);
      for (let x = 30; x < 512; x += 48) ctx.fillRect(x, 0, 3, 512);
      break;
    case 'sprig':
      for (let i = 0; i < 140; i++) {
        const x = rand() * 512;
        const y = rand() * 512;
        ctx.fillStyle = rand() < 0.5 ? rgba('#f7efe0', 0.9) : rgba('#e9a0b0', 0.9);
        for (let k = 0; k < 5; k++) ctx.fill(circle(x + Math.cos((k * Math.PI * 2) / 5) * 4, y + Math.sin((k * Math.PI * 2) / 5) * 4, 2.6));
        ctx.fillStyle = rgba('#7f9a5a', 0.9);
        ctx.fill(circle(x + 7, y + 6, 2));
      }
      break;
    case 'linen':
      for (let i = 0; i < 500; i++) {
        ctx.strokeStyle = rand() < 0.5 ? light : dark;
        ctx.lineWidth = 1;
        const y = rand() * 512;
        const x = rand() * 512;
        ctx.beginPath();
        ctx.moveTo(x, y);
        ctx.lineTo(x + 20 + rand() * 40, y);
        ctx.stroke();
      }
      break;
    case 'plain':
      break;
  }
}

function fillGarment(ctx: SKRSContext2D, path: Path2D, base: string, kind: Texture, rand: () => number): void {
  ctx.save();
  ctx.shadowColor = 'rgba(60, 40, 30, 0.28)';
  ctx.shadowBlur = 22;
  ctx.shadowOffsetY = 10;
  ctx.fillStyle = base;
  ctx.fill(path);
  ctx.restore();
  ctx.save();
  ctx.clip(path);
  texture(ctx, kind, base, rand);
  // soft light across the cloth
  const g = ctx.createLinearGradient(0, 40, 0, 480);
  g.addColorStop(0, 'rgba(255,255,255,0.16)');
  g.addColorStop(1, 'rgba(0,0,0,0.12)');
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, 512, 512);
  ctx.restore();
  ctx.strokeStyle = rgba(shade(base, -0.4), 0.45);
  ctx.lineWidth = 2.5;
  ctx.stroke(path);
}

function seam(ctx: SKRSContext2D, base: string, d: string, width = 3): void {
  ctx.strokeStyle = rgba(shade(base, -0.42), 0.55);
  ctx.lineWidth = width;
  ctx.lineCap = 'round';
  ctx.stroke(new Path2D(d));
}

function buttons(ctx: SKRSContext2D, base: string, x: number, y0: number, y1: number, n: number): void {
  for (let i = 0; i < n; i++) {
    const y = y0 + ((y1 - y0) * i) / Math.max(1, n - 1);
    ctx.fillStyle = shade(base, -0.45);
    ctx.fill(circle(x, y, 7));
    ctx.fillStyle = rgba('#ffffff', 0.35);
    ctx.fill(circle(x - 2, y - 2, 2.4));
  }
}

function drawTop(ctx: SKRSContext2D, g: Top, base: string, rand: () => number): void {
  const bottom = 150 + 250 * g.length;
  const body = new Path2D();
  if (g.sleeves === 'long') {
    body.moveTo(196, 96);
    body.lineTo(136, 118);
    body.lineTo(70, 330);
    body.lineTo(112, 346);
    body.lineTo(162, 214);
  } else {
    body.moveTo(196, 96);
    body.lineTo(160, 112);
    body.quadraticCurveTo(170, 180, 150, 220);
  }
  body.lineTo(156, bottom);
  body.lineTo(356, bottom);
  if (g.sleeves === 'long') {
    body.lineTo(350, 214);
    body.lineTo(400, 346);
    body.lineTo(442, 330);
    body.lineTo(376, 118);
  } else {
    body.quadraticCurveTo(342, 180, 352, 112);
  }
  body.lineTo(316, 96);
  body.quadraticCurveTo(256, 140, 196, 96);
  body.closePath();
  fillGarment(ctx, body, base, g.texture, rand);

  if (g.neck === 'hood') {
    const hood = new Path2D('M196 96 C190 40 322 40 316 96 C300 120 212 120 196 96 Z');
    fillGarment(ctx, hood, shade(base, -0.08), 'plain', rand);
  }
  if (g.neck === 'shirt' || g.neck === 'lapel') {
    const collar = g.neck === 'shirt'
      ? new Path2D('M196 96 L256 150 L226 170 L186 110 Z M316 96 L256 150 L286 170 L326 110 Z')
      : new Path2D('M196 96 L256 220 L218 200 L180 120 Z M316 96 L256 220 L294 200 L332 120 Z');
    fillGarment(ctx, collar, shade(base, 0.06), g.texture === 'stripe' ? 'plain' : g.texture, rand);
  }
  if (g.neck === 'v') seam(ctx, base, g.open ? `M200 100 L256 200 L256 ${bottom}` : 'M200 100 L256 190 L312 100', 6);
  else if (g.open) seam(ctx, base, `M256 ${g.neck === 'shirt' ? 150 : g.neck === 'lapel' ? 220 : 120} L256 ${bottom}`, 4);
  if (g.neck === 'crew' && !g.open) seam(ctx, base, 'M202 100 Q256 150 310 100', 8);
  if (g.texture === 'rib' || g.texture === 'cable' || g.texture === 'mohair') {
    seam(ctx, base, `M160 ${bottom - 20} L352 ${bottom - 20}`, 4);
    if (g.sleeves === 'long') seam(ctx, base, 'M78 314 L118 330 M394 330 L434 314', 4);
  }
  if (g.buttons) buttons(ctx, base, g.open ? 266 : 256, g.neck === 'lapel' ? 240 : 170, bottom - 40, g.buttons);
  if (g.neck === 'hood') {
    for (const y of [190, 250, 310]) {
      ctx.fillStyle = '#e9dcc2';
      ctx.fillRect(238, y - 5, 36, 10);
    }
  }
  if (g.pockets) {
    seam(ctx, base, `M176 ${bottom - 110} L236 ${bottom - 110} L236 ${bottom - 50} L176 ${bottom - 50} Z`, 3);
    seam(ctx, base, `M276 ${bottom - 110} L336 ${bottom - 110} L336 ${bottom - 50} L276 ${bottom - 50} Z`, 3);
  }
}

function drawDress(ctx: SKRSContext2D, g: Dress, base: string, rand: () => number): void {
  const p = new Path2D();
  if (g.skirt === 'pinafore') {
    p.moveTo(206, 70);
    p.lineTo(222, 70);
    p.lineTo(226, 180);
    p.lineTo(286, 180);
    p.lineTo(290, 70);
    p.lineTo(306, 70);
    p.lineTo(318, 200);
  } else {
    p.moveTo(206, 70);
    if (g.sleeves) {
      p.lineTo(160, 92);
      p.lineTo(130, 170);
      p.lineTo(166, 184);
      p.lineTo(184, 150);
    } else {
      p.lineTo(184, 84);
    }
    p.lineTo(196, 214);
  }
  const hemY = 470;
  const flare = g.skirt === 'tiered' ? 150 : g.skirt === 'wrap' ? 130 : 120;
  if (g.skirt === 'pinafore') {
    p.lineTo(380, hemY);
    p.lineTo(132, hemY);
    p.lineTo(194, 200);
  } else {
    p.lineTo(256 - flare, hemY);
    p.quadraticCurveTo(256, hemY + 16, 256 + flare, hemY);
    p.lineTo(316, 214);
    if (g.sleeves) {
      p.lineTo(328, 150);
      p.lineTo(346, 184);
      p.lineTo(382, 170);
      p.lineTo(352, 92);
    } else {
      p.lineTo(328, 84);
    }
    p.lineTo(306, 70);
    p.quadraticCurveTo(256, 110, 206, 70);
  }
  p.closePath();
  fillGarment(ctx, p, base, g.texture, rand);
  if (g.skirt === 'tiered') {
    seam(ctx, base, 'M170 300 Q256 312 342 300', 4);
    seam(ctx, base, 'M142 390 Q256 404 370 390', 4);
  }
  if (g.skirt === 'smock') for (let y = 110; y < 200; y += 14) seam(ctx, base, `M206 ${y} L306 ${y}`, 2);
  if (g.skirt === 'wrap') {
    seam(ctx, base, 'M216 80 L300 230 L330 470', 4);
    seam(ctx, base, 'M196 218 L316 218', 6);
  }
  if (g.skirt === 'a') seam(ctx, base, 'M198 216 Q256 226 314 216', 4);
  if (g.skirt === 'pinafore') {
    buttons(ctx, base, 230, 196, 196, 1);
    buttons(ctx, base, 282, 196, 196, 1);
    seam(ctx, base, 'M216 300 L252 300 L252 350 L216 350 Z', 3);
  }
}

function drawAccessory(ctx: SKRSContext2D, shape: 'scarf' | 'hat' | 'tote' | 'satchel', base: string, rand: () => number): void {
  if (shape === 'scarf') {
    const p = new Path2D('M150 60 L250 60 L240 330 L300 440 L220 470 L166 340 Z M262 60 L362 60 L352 420 L262 420 Z');
    fillGarment(ctx, p, base, 'check', rand);
    for (let x = 266; x < 352; x += 10) seam(ctx, base, `M${x} 420 L${x} 446`, 4);
    for (let i = 0; i < 8; i++) seam(ctx, base, `M${226 + i * 9} ${468 - i * 4} L${236 + i * 9} ${492 - i * 4}`, 4);
  } else if (shape === 'hat') {
    const p = new Path2D('M146 350 C146 200 190 150 256 150 C322 150 366 200 366 350 Z');
    fillGarment(ctx, p, base, 'rib', rand);
    fillGarment(ctx, new Path2D('M130 330 L382 330 L382 410 L130 410 Z'), shade(base, -0.08), 'rib', rand);
    fillGarment(ctx, circle(256, 130, 52), shade(base, 0.1), 'mohair', rand);
  } else if (shape === 'tote') {
    ctx.strokeStyle = shade(base, -0.25);
    ctx.lineWidth = 18;
    ctx.stroke(new Path2D('M196 200 C196 80 316 80 316 200'));
    fillGarment(ctx, new Path2D('M130 190 L382 190 L396 460 L116 460 Z'), base, 'linen', rand);
    ctx.fillStyle = '#5f7f4e';
    ctx.font = '700 30px sans-serif';
    for (const [x, y] of [[236, 320], [256, 300], [276, 320], [256, 340]]) ctx.fill(circle(x, y, 12));
    ctx.fillStyle = '#e8c05a';
    ctx.fill(circle(256, 320, 10));
  } else {
    ctx.strokeStyle = shade(base, -0.3);
    ctx.lineWidth = 14;
    ctx.stroke(new Path2D('M150 220 C150 60 362 60 362 220'));
    fillGarment(ctx, new Path2D('M110 200 L402 200 L402 440 Q402 460 382 460 L130 460 Q110 460 110 440 Z'), base, 'plain', rand);
    fillGarment(ctx, new Path2D('M110 200 L402 200 L402 320 Q256 350 110 320 Z'), shade(base, 0.08), 'plain', rand);
    ctx.fillStyle = '#d9b45a';
    ctx.fillRect(236, 310, 40, 30);
    ctx.fillStyle = shade(base, -0.3);
    ctx.fillRect(246, 318, 20, 14);
    seam(ctx, base, 'M124 214 L388 214 L388 312', 2);
  }
}

function textSeed(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

export function paintProduct(ctx: SKRSContext2D, handle: string, size: number): void {
  const names = PRODUCT_COLOURS[handle] ?? ['Natural'];
  const base = COLOURS[names[0]] ?? '#c9b8a0';
  const second = COLOURS[names[1] ?? names[0]] ?? base;
  const rand = seeded(textSeed(handle));
  ctx.save();
  ctx.scale(size / 512, size / 512);
  // a warm paper backdrop touched by the second colour, lighter than the cloth
  const bg = ctx.createRadialGradient(256, 220, 40, 256, 256, 420);
  bg.addColorStop(0, shade(second, 0.86));
  bg.addColorStop(1, shade(second, 0.68));
  ctx.fillStyle = bg;
  ctx.fillRect(0, 0, 512, 512);
  const g = garmentOf(handle);
  if (g.shape === 'top') drawTop(ctx, g, base, rand);
  else if (g.shape === 'dress') drawDress(ctx, g, base, rand);
  else drawAccessory(ctx, g.shape, base, rand);
  ctx.restore();
}
