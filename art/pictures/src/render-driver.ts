// Drives headless Chromium through the render page: serves the page, its
// bundle and the models over routes of its own, renders each
// picture, and writes it in the picture's own format.
import { createCanvas, Image } from '@napi-rs/canvas';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';
import type { Picture } from './catalogue';
import { encodeJpeg } from './jpeg';
import { encodePng } from './png';

export interface RenderRequest {
  file: string;
  picture: Picture;
}

export interface RenderInputs {
  bundle: string;
  modelsDir: string;
  fontFile: string;
}

const ORIGIN = 'http://pictures.pennyfold.test';
// A fixed moment (a spring noon) and fixed random numbers: the scene's
// seasons, daylight and scattered details come out the same on every run.
const PAGE = `<!DOCTYPE html><html><head><meta charset="utf-8">
<style>html,body{margin:0;background:#fff}canvas{display:block}</style>
<script>(() => {
  const FIXED = Date.UTC(2026, 4, 12, 12, 0, 0);
  const RealDate = Date;
  class FixedDate extends RealDate {
    constructor(...a) { if (a.length) super(...a); else super(FIXED); }
    static now() { return FIXED; }
  }
  globalThis.Date = FixedDate;
  let s = 0x2f6b3a1d;
  Math.random = () => { s ^= s << 13; s ^= s >>> 17; s ^= s << 5; return (s >>> 0) / 4294967296; };
})();</script>
<script type="module" src="/render.js"></script></head><body></body></html>`;

function decode(dataUrl: string, w: number, h: number): Uint8ClampedArray {
  const img = new Image();
  img.src = Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64');
  const canvas = createCanvas(w, h);
  const ctx = canvas.getContext('2d');
  ctx.drawImage(img, 0, 0, w, h);
  return ctx.getImageData(0, 0, w, h).data;
}

export async function renderAll(requests: RenderRequest[], inputs: RenderInputs): Promise<void> {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    ],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.route(`${ORIGIN}/**`, async (route) => {
      const path = decodeURIComponent(new URL(route.request().url()).pathname);
      if (path === '/' || path === '/index.html') return route.fulfill({ status: 200, body: PAGE, contentType: 'text/html' });
      if (path === '/render.js') return route.fulfill({ status: 200, body: readFileSync(inputs.bundle), contentType: 'text/javascript' });
      if (path.startsWith('/models/') && inputs.modelsDir) {
        const file = normalize(join(inputs.modelsDir, path.slice('/models/'.length)));
        if (file.startsWith(inputs.modelsDir) && existsSync(file) && extname(file) === '.glb') {
          return route.fulfill({ status: 200, body: readFileSync(file), contentType: 'model/gltf-binary' });
        }
      }
      return route.fulfill({ status: 404, body: '' });
    });
    await page.goto(`${ORIGIN}/`, { waitUntil: 'load' });
    await page.waitForFunction(() => 'renderPicture' in window, undefined, { timeout: 60000 });
    for (const { file, picture } of requests) {
      const { w, h, job } = picture;
      const t0 = Date.now();
      const url = await page.evaluate(
        ([j, pw, ph]) => (window as unknown as { renderPicture: (j: unknown, w: number, h: number) => Promise<string> }).renderPicture(j, pw, ph),
        [job, w, h] as const,
      );
      const pixels = decode(url, w, h);
      writeFileSync(file, picture.format === 'jpg' ? encodeJpeg(pixels, w, h) : encodePng(pixels, w, h, picture.alpha));
      if (process.env.PF_PICTURES_TIMES) console.log(`${picture.key}: ${Date.now() - t0} ms`);
    }
    if (errors.length) throw new Error(`render page: ${errors.join('; ')}`);
  } finally {
    await browser.close();
  }
}
