import { afterEach, describe, expect, it, vi } from 'vitest';
import { listenShell } from '../../../web/data/shell';
import { installSeams, type ShellBridge, type ShellEvent } from '../../../web/data/seams';

let restore: (() => void) | null = null;
afterEach(() => restore?.());

function bridgeWith(listen: ShellBridge['event']['listen']): ShellBridge {
  return { invoke: () => Promise.resolve(null), event: { listen, emit: () => Promise.resolve(), emitTo: () => Promise.resolve() } };
}

describe('listenShell', () => {
  it('stops a listener that is still being set up, and ignores a failing unlisten', async () => {
    let deliver: ((e: ShellEvent) => void) | null = null;
    const unlisten = vi.fn(() => Promise.reject('gone'));
    let settle!: (u: () => unknown) => void;
    const bridge = bridgeWith((_name, cb) => {
      deliver = cb;
      return new Promise((res) => (settle = res));
    });
    restore = installSeams({ bridge: () => bridge });
    const cb = vi.fn();
    const stop = listenShell('orvane-returned', cb);
    stop();
    settle(unlisten);
    await new Promise((r) => setTimeout(r, 0));
    expect(unlisten).toHaveBeenCalledTimes(1);
    deliver!({ event: 'orvane-returned', payload: 1, windowLabel: 'main' });
    expect(cb).not.toHaveBeenCalled();
  });

  it('passes payloads on until stopped; outside the shell it does nothing', async () => {
    let deliver: ((e: ShellEvent) => void) | null = null;
    const unlisten = vi.fn();
    const bridge = bridgeWith((_name, cb) => {
      deliver = cb;
      return Promise.resolve(unlisten);
    });
    restore = installSeams({ bridge: () => bridge });
    const cb = vi.fn();
    const stop = listenShell('orvane-store-added', cb);
    await Promise.resolve();
    deliver!({ event: 'orvane-store-added', payload: { result: 'added' }, windowLabel: 'main' });
    expect(cb).toHaveBeenCalledWith({ result: 'added' }, expect.objectContaining({ windowLabel: 'main' }));
    stop();
    stop();
    expect(unlisten).toHaveBeenCalledTimes(1);
    restore();
    restore = installSeams({ bridge: () => null });
    expect(() => listenShell('x', cb)()).not.toThrow();
  });
});
