// Lifetimes, events and the scheduler seam: what owners rely on when they
// give back what they made.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DisposableStore, Emitter, Holder, timerScheduler, toDisposable } from '../../../web/base';
import { FakeScheduler } from '../support/fake-scheduler';

describe('disposables', () => {
  it('runs a function once however often it is disposed', () => {
    const fn = vi.fn();
    const d = toDisposable(fn);
    d.dispose();
    d.dispose();
    expect(fn).toHaveBeenCalledOnce();
  });

  it('a store disposes the latest first, once, and at once what comes after', () => {
    const seen: string[] = [];
    const store = new DisposableStore();
    store.defer(() => seen.push('a'));
    store.add(toDisposable(() => seen.push('b')));
    store.dispose();
    store.dispose();
    expect(seen).toEqual(['b', 'a']);
    store.defer(() => seen.push('late'));
    expect(seen).toEqual(['b', 'a', 'late']);
    expect([store.isDisposed, store.size]).toEqual([true, 0]);
  });

  it('a store disposes every part even when one throws, then reports the failure', () => {
    const store = new DisposableStore();
    const after = vi.fn();
    store.defer(after);
    store.defer(() => {
      throw new Error('boom');
    });
    expect(() => store.dispose()).toThrow('boom');
    expect(after).toHaveBeenCalledOnce();
  });

  it('a holder disposes the value it replaces, and a value set after its end', () => {
    const h = new Holder<{ dispose(): void; name: string }>();
    const one = { name: 'one', dispose: vi.fn() };
    const two = { name: 'two', dispose: vi.fn() };
    h.value = one;
    h.value = one;
    expect(one.dispose).not.toHaveBeenCalled();
    h.value = two;
    expect([one.dispose.mock.calls.length, h.value?.name]).toEqual([1, 'two']);
    h.dispose();
    h.dispose();
    expect([two.dispose.mock.calls.length, h.value]).toEqual([1, null]);
    const late = { name: 'late', dispose: vi.fn() };
    h.value = late;
    expect([late.dispose.mock.calls.length, h.value]).toEqual([1, null]);
  });
});

describe('events', () => {
  it('calls every listener; a disposed one is not called again', () => {
    const e = new Emitter<[number]>();
    const a = vi.fn();
    const b = vi.fn();
    const la = e.listen(a);
    e.listen(b);
    e.fire(1);
    la.dispose();
    e.fire(2);
    expect(a.mock.calls).toEqual([[1]]);
    expect(b.mock.calls).toEqual([[1], [2]]);
    expect(e.size).toBe(1);
  });

  it('a listener added during a dispatch waits for the next; one removed during it is skipped', () => {
    const e = new Emitter();
    const seen: string[] = [];
    let added = false;
    const third = { d: null as { dispose(): void } | null };
    e.listen(() => {
      seen.push('first');
      if (!added) e.listen(() => seen.push('added'));
      added = true;
      third.d?.dispose();
    });
    third.d = e.listen(() => seen.push('third'));
    e.fire();
    expect(seen).toEqual(['first']);
    e.fire();
    expect(seen).toEqual(['first', 'first', 'added']);
  });

  it('a listener that throws is reported, and the listeners after it still hear the event', () => {
    const e = new Emitter<[number]>();
    const fault = new Error('a faulty listener');
    const after = vi.fn();
    e.listen(() => {
      throw fault;
    });
    e.listen(after);
    const reported = vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      e.fire(7);
      expect(after.mock.calls).toEqual([[7]]);
      expect(reported.mock.calls).toEqual([[fault]]);
    } finally {
      reported.mockRestore();
    }
  });
});

describe('the scheduler seam', () => {
  afterEach(() => vi.useRealTimers());

  it('timers and frames stop when disposed', () => {
    vi.useFakeTimers();
    let frames: ((t: number) => void)[] = [];
    const cancelled: number[] = [];
    const s = timerScheduler(() => ({
      requestFrame: (cb) => frames.push(cb),
      cancelFrame: (id) => void cancelled.push(id),
    }));
    const once = vi.fn();
    const tick = vi.fn();
    s.after(100, once);
    const every = s.every(50, tick);
    vi.advanceTimersByTime(120);
    every.dispose();
    vi.advanceTimersByTime(200);
    expect([once.mock.calls.length, tick.mock.calls.length]).toEqual([1, 2]);
    const f = vi.fn();
    s.frame(f).dispose();
    expect(cancelled).toEqual([1]);
    const g = s.frame(f);
    frames[1](5);
    g.dispose();
    expect([f.mock.calls, cancelled]).toEqual([[[5]], [1]]);
    frames = [];
  });

  it('the fake runs what falls due in order and counts what waits', () => {
    const s = new FakeScheduler();
    const seen: string[] = [];
    s.every(40, () => seen.push(`e${s.now}`));
    const late = s.after(100, () => seen.push('never'));
    s.after(30, () => seen.push('a30'));
    s.advance(90);
    late.dispose();
    s.advance(100);
    expect(seen).toEqual(['a30', 'e40', 'e80', 'e120', 'e160']);
    expect(s.pending).toBe(1);
  });
});
