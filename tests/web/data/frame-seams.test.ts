import { afterEach, describe, expect, it, vi } from 'vitest';
import { seams } from '../../../web/data/seams';

afterEach(() => vi.useRealTimers());

describe('frame seams without a browser', () => {
  it('frames come from a timer and a cancelled one never runs', () => {
    vi.useFakeTimers();
    const ran: number[] = [];
    const kept = seams().requestFrame(() => ran.push(1));
    const cancelled = seams().requestFrame(() => ran.push(2));
    expect(kept).toBeGreaterThan(0);
    expect(cancelled).not.toBe(kept);
    seams().cancelFrame(cancelled);
    vi.advanceTimersByTime(20);
    expect(ran).toEqual([1]);
  });

  it('reads the page as shown, focused and without a reduced-motion wish', () => {
    expect([seams().isHidden(), seams().hasFocus(), seams().reducedMotion()]).toEqual([false, true, false]);
  });
});
