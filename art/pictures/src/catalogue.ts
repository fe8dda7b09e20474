// Every picture the page loads by name: its key under the page folder, pixel
// size, format and alpha, and what makes it. Pictures that the page shows
// under two names come from one job (`same`), so the two files are one file.
import { ACTIVITY_NAMES, STORE_TYPES } from '../../../web/data/vocabulary';
import { SOFT_CLAY_SAME } from './activities';
import type { LookId } from './styles';

export type Format = 'png' | 'jpg' | 'svg';

export type Job =
  | { kind: 'activity'; look: LookId; name: string }
  | { kind: 'object'; look: LookId; name: string }
  | { kind: 'reload-disc' }
  | { kind: 'app' }
  | { kind: 'coin' }
  | { kind: 'logo' }
  | { kind: 'product'; handle: string }
  | { kind: 'guide' }
  | { kind: 'face'; look: LookId; model: string }
  | { kind: 'look'; look: LookId }
  | { kind: 'street'; look: LookId }
  | { kind: 'store'; type: string };

export interface Picture {
  key: string;
  w: number;
  h: number;
  format: Format;
  alpha: boolean;
  job: Job;
}

export const FACE_MODELS: readonly string[] = ['shopper', 's2', 's3', 's4', 's5', 's6', 's7', 's8', 's9', 'staff', 'staff-2'];

export const SOFT_CLAY_OBJECTS: Readonly<Record<string, [number, number]>> = {
  'stat-visitors': [67, 50],
  'stat-carts': [60, 52],
  'stat-orders': [64, 61],
  'stat-revenue': [128, 128],
  turtle: [95, 58],
  rabbit: [73, 82],
};

/** The demo store's product handles, in the catalogue's order. */
export const DEMO_PRODUCT_HANDLES: readonly string[] = [
  'hazel-cable-cardigan', 'thistle-rib-jumper', 'mallow-mohair-jumper', 'fernhill-fisherman-sweater',
  'sorrel-knit-vest', 'damson-button-cardigan', 'meadow-linen-midi-dress', 'briar-smocked-dress',
  'clover-tiered-dress', 'rowan-wrap-dress', 'juniper-cord-pinafore', 'wren-linen-shirt', 'pebble-linen-shirt',
  'bluebell-striped-shirt', 'elder-collarless-blouse', 'quince-button-blouse', 'bramble-wool-coat',
  'hollow-quilted-jacket', 'larkspur-duffle-coat', 'oakleaf-chore-jacket', 'heather-check-scarf',
  'acorn-bobble-hat', 'willow-canvas-tote', 'chestnut-leather-satchel',
];

export function pictures(demoHandle: string): Picture[] {
  const out: Picture[] = [];
  const add = (key: string, w: number, h: number, format: Format, alpha: boolean, job: Job) =>
    out.push({ key, w, h, format, alpha, job });

  for (const name of ACTIVITY_NAMES) {
    add(`/icons/${name}.png`, 192, 192, 'png', true, { kind: 'activity', look: 'soft-clay', name: SOFT_CLAY_SAME[name] ?? name });
    if (name === 'reload') add('/icons/village/reload.png', 256, 256, 'png', true, { kind: 'reload-disc' });
    else add(`/icons/village/${name}.png`, 256, 256, 'png', true, { kind: 'activity', look: 'village', name });
  }
  for (const [name, [w, h]] of Object.entries(SOFT_CLAY_OBJECTS)) {
    add(`/icons/${name}.png`, w, h, 'png', true, { kind: 'object', look: 'soft-clay', name });
    add(`/icons/village/${name}.png`, 256, 256, 'png', true, { kind: 'object', look: 'village', name });
  }
  for (const model of FACE_MODELS) {
    add(`/icons/face-${model}.png`, 192, 192, 'png', false, { kind: 'face', look: 'soft-clay', model });
    add(`/icons/village/face-${model}.png`, 256, 256, 'png', false, { kind: 'face', look: 'village', model });
  }
  add('/icons/app.png', 256, 256, 'png', true, { kind: 'app' });
  add('/icons/update.png', 256, 256, 'png', true, { kind: 'reload-disc' });
  add('/icons/coin.svg', 0, 0, 'svg', true, { kind: 'coin' });

  add('/looks/soft-clay.jpg', 520, 349, 'jpg', false, { kind: 'look', look: 'soft-clay' });
  add('/looks/village.jpg', 450, 300, 'jpg', false, { kind: 'look', look: 'village' });
  add('/looks/street-soft-clay.jpg', 1000, 349, 'jpg', false, { kind: 'street', look: 'soft-clay' });
  add('/looks/street-village.jpg', 1000, 349, 'jpg', false, { kind: 'street', look: 'village' });

  for (const type of STORE_TYPES) add(`/stores/${type}.jpg`, 200, 134, 'jpg', false, { kind: 'store', type });
  add(`/stores/${demoHandle}/logo.png`, 512, 512, 'png', true, { kind: 'logo' });
  for (const handle of DEMO_PRODUCT_HANDLES) {
    add(`/stores/${demoHandle}/products/${handle}.jpg`, 512, 512, 'jpg', false, { kind: 'product', handle });
  }
  add('/painted/guide.jpg', 2400, 1600, 'jpg', false, { kind: 'guide' });
  return out;
}

/** Whether a job is drawn in the browser from the 3D scene (the rest are drawn flat in Node). */
export function isRendered(job: Job): boolean {
  return job.kind === 'face' || job.kind === 'look' || job.kind === 'street' || job.kind === 'store';
}
