// What the decoration tests share: Node canvases that note every text drawn
// on them, full statistics with a patch, and a shop build around a builder.
import { createCanvas } from '@napi-rs/canvas';
import { Group, type Object3D } from 'three';
import { installSeams, MemoryStorage } from '../../../../web/data/seams';
import type { LiveStatsData } from '../../../../web/data/live-stats';
import type { AccessoryBuild, AccessoryModels } from '../../../../web/boards/accessories';
import type { LookId } from '../../../../web/data/types';
import type { StoreIdentity } from '../../../../web/toolkit/identity';
import { Displays, type EndedDisplays } from '../../../../web/boards/displays';
import type { DrawnText } from '../../toolkit/support/texts';
import { DisposableStore } from '../../../../web/base/lifecycle';

export interface DrawnFaceText extends DrawnText {
  font: string;
  canvas: HTMLCanvasElement;
}

/** Node canvases through the seam; every text written on any of them lands in `texts`. */
export function useRecordingCanvas(): { texts: DrawnFaceText[]; restore: () => void } {
  // a storage of their own, so the stored choices start empty
  const texts: DrawnFaceText[] = [];
  const restore = installSeams({
    storage: new MemoryStorage(),
    canvas: (w, h) => {
      const canvas = createCanvas(w, h) as unknown as HTMLCanvasElement;
      const ctx = canvas.getContext('2d') as CanvasRenderingContext2D;
      const fill = ctx.fillText.bind(ctx);
      ctx.fillText = (text: string, x: number, y: number, max?: number) => {
        texts.push({ text, x, y, fill: String(ctx.fillStyle), font: ctx.font, canvas });
        fill(text, x, y, max);
      };
      return canvas;
    },
  });
  return { texts, restore };
}

export function stats(patch: Partial<LiveStatsData> = {}): LiveStatsData {
  return {
    today: '2025-06-10', visits: 0, lastWeek: null, asked: [], abandoned: 0,
    best: { day: null, hour: null, once: null }, fresh: { day: false, hour: false, once: false },
    orders: 0, returning: 0, recordDay: false, hours: new Array<number>(24).fill(0), days: [], monthOrders: 0,
    zones: [], here: [], present: 0, lastSeen: 0, lastOrder: 0, soldOut: [], top: [], promo: null, busiestToday: null,
    ...patch,
  };
}

/** Builds inside an open registry (a scene's world's, or one of its own), as a shop build does. */
export function built<T>(build: () => T, displays = new Displays()): { made: T; ended: EndedDisplays; feed(data: LiveStatsData): void } {
  displays.begin();
  const made = build();
  const ended = displays.end();
  return { made, ended, feed: (data) => ended.displays.forEach((d) => d.update(data)) };
}

/** A model set holding plain groups (or the given objects) under the names. */
export function modelSet(entries: Record<string, Object3D | null>): AccessoryModels {
  return { props: new Map(Object.entries(entries).map(([k, v]) => [k, v ?? new Group()])) };
}

/** A build for a row's builder: a stand-in store in the look, with a list of its own. */
export function aBuild(look: LookId = 'soft-clay', identity: StoreIdentity = { name: 'Shop' }, stored = false): AccessoryBuild {
  return { look, identity, stored, own: new DisposableStore() };
}
