// A picture loader for Node: serves canvases by address, counts requests and
// can hold answers back until the test lets them through.
import { createCanvas, type Canvas } from '@napi-rs/canvas';
import { setImageLoader, type LoadedImage } from '../../../../web/toolkit/images';

export interface FakePictures {
  /** Every address asked for, in order. */
  asked: string[];
  /** Lets the held answers through. */
  release(): void;
  restore(): void;
}

/** A canvas w × h filled with a colour, optionally only inside a box. */
export function picture(w: number, h: number, fill = '#c04040', box?: [number, number, number, number]): Canvas {
  const c = createCanvas(w, h);
  const ctx = c.getContext('2d');
  ctx.fillStyle = fill;
  if (box) ctx.fillRect(...box);
  else ctx.fillRect(0, 0, w, h);
  return c;
}

/** Serves `pictures` (by the address asked); others fail. With `hold`, answers wait for `release`. */
export function fakePictures(pictures: (url: string) => Canvas | undefined, hold = false): FakePictures {
  const asked: string[] = [];
  let held: (() => void)[] = [];
  let holding = hold;
  const restore = setImageLoader((url) => {
    asked.push(url);
    return new Promise<LoadedImage>((resolve, reject) => {
      const answer = () => {
        const c = pictures(url);
        if (c) resolve({ image: c as unknown as CanvasImageSource, width: c.width, height: c.height });
        else reject(new Error('refused'));
      };
      if (holding) held.push(answer);
      else answer();
    });
  });
  return {
    asked,
    release() {
      holding = false;
      const now = held;
      held = [];
      for (const a of now) a();
    },
    restore,
  };
}

/** Lets pending promise callbacks run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 5; i++) await new Promise<void>((r) => setTimeout(r, 0));
}
