// The window paints its opening picture (the skeleton's top bar frame and the
// loading card) before the start-up's long first task: the start waits for the
// frame after the first one, or a short while when no frame comes (a hidden
// window draws none).
import { seams } from '../data/seams';

/** The longest wait for a frame; a hidden window starts after it. */
export const FIRST_PAINT_WAIT_MS = 100;

/** Calls `run` once, after the next frame has been painted or the wait is over. */
export function afterFirstPaint(run: () => void): void {
  const later = seams().schedule;
  let done = false;
  const go = () => {
    if (done) return;
    done = true;
    timer.dispose();
    frame.dispose();
    run();
  };
  const timer = later.after(FIRST_PAINT_WAIT_MS, go);
  // a frame's callback runs before its paint: the task after it runs after the paint
  const frame = later.frame(() => later.after(0, go));
}
