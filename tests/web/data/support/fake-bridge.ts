// A stand-in for the shell's page interface: commands answered by handlers,
// events delivered on demand.
import type { ShellBridge, ShellEvent } from '../../../../web/data/seams';

export type Handler = (args: Record<string, unknown>) => Promise<unknown> | unknown;

export interface FakeBridge extends ShellBridge {
  calls: { cmd: string; args: Record<string, unknown> }[];
  handlers: Record<string, Handler>;
  /** Delivers an event to its listeners. */
  fire(name: string, payload: unknown): void;
  listening(name: string): number;
}

export function fakeBridge(handlers: Record<string, Handler> = {}): FakeBridge {
  const listeners = new Map<string, Set<(e: ShellEvent) => void>>();
  const bridge: FakeBridge = {
    calls: [],
    handlers,
    invoke(cmd, args) {
      const a = (args ?? {}) as Record<string, unknown>;
      bridge.calls.push({ cmd, args: a });
      const h = bridge.handlers[cmd];
      if (!h) return Promise.reject(`failed: no handler for ${cmd}`);
      try {
        return Promise.resolve(h(a));
      } catch (e) {
        return Promise.reject(e);
      }
    },
    event: {
      listen(name, cb) {
        let set = listeners.get(name);
        if (!set) listeners.set(name, (set = new Set()));
        set.add(cb);
        return Promise.resolve(() => {
          set.delete(cb);
        });
      },
      emit: () => Promise.resolve(),
      emitTo: () => Promise.resolve(),
    },
    fire(name, payload) {
      for (const cb of [...(listeners.get(name) ?? [])]) cb({ event: name, payload, windowLabel: 'main' });
    },
    listening(name) {
      return listeners.get(name)?.size ?? 0;
    },
  };
  return bridge;
}
