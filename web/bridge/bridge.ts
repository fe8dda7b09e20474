// The page's side of the shell bridge, injected at document start into the
// app's own pages as `window.__PENNYFOLD__`. Every call is one message to the
// shell's message handler, which answers {ok: true, v} or {ok: false, e}.
import type { ShellBridge, ShellEvent } from '../data/seams';
import { OPERATIONS, type Operation } from './operations';
import { unsendable } from './sendable';

/** The web view's message handler: postMessage answers the shell's reply. */
export interface MessageChannel {
  postMessage(message: unknown): unknown;
}

export interface BridgeConfig {
  /** The window this page belongs to. */
  label: string;
  /** The attribute that marks a drag area. */
  dragAttribute: string;
}

export interface NotificationOptions {
  title?: unknown;
  body?: unknown;
}

/** What the shell's scripts reach: the page interface plus the event entry point. */
export interface PageBridge extends ShellBridge {
  notification: {
    isPermissionGranted(): Promise<boolean>;
    requestPermission(): Promise<string>;
    sendNotification(opts: { title: string; body?: string } | string): Promise<unknown>;
  };
  window: { label: string; startDragging(): Promise<void>; toggleMaximize(): Promise<void> };
  /** The shell hands an event ({event, payload, windowLabel}) to the page's listeners. */
  readonly __dispatch: (message: unknown) => void;
}

type Kind = 'invoke' | 'op';

const errorText = (e: unknown): string =>
  typeof e === 'string' ? e : String((e as { message?: unknown } | null)?.message || e);

/** Sends one message; answers the reply's value or rejects with the shell's text. */
export function makePoster(channel: MessageChannel | null) {
  return (kind: Kind, name: string, args?: unknown): Promise<unknown> => {
    if (!channel) return Promise.reject('the shell bridge is not available');
    const fault = unsendable(args);
    if (fault) return Promise.reject(`${name}: ${fault}`);
    let sent: unknown;
    try {
      sent = channel.postMessage({ k: kind, n: name, a: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return Promise.resolve(sent).then(
      (r) => {
        const reply = r as { ok?: unknown; v?: unknown; e?: unknown } | null;
        if (reply && reply.ok === true) return reply.v === undefined ? null : reply.v;
        throw reply && typeof reply.e === 'string' ? reply.e : 'the shell gave no answer';
      },
      (e) => {
        throw errorText(e);
      },
    );
  };
}

export function createBridge(config: BridgeConfig, channel: MessageChannel | null): PageBridge {
  const post = makePoster(channel);
  const op = (name: Operation, args: object = {}) => post('op', name, args);
  const listeners = new Map<string, Set<(e: ShellEvent) => void>>();

  const dispatch = (message: unknown): void => {
    const m = message as Partial<ShellEvent> | null;
    const set = m ? listeners.get(m.event as string) : undefined;
    if (!set || !m) return;
    for (const cb of Array.from(set)) {
      try {
        cb({ event: m.event as string, payload: m.payload, windowLabel: m.windowLabel as string });
      } catch (e) {
        console.error(e);
      }
    }
  };

  const keep = (name: string, entry: (e: ShellEvent) => void) => {
    let set = listeners.get(name);
    if (!set) listeners.set(name, (set = new Set()));
    set.add(entry);
  };

  const listen = (name: string, cb: (e: ShellEvent) => void): Promise<() => Promise<unknown>> => {
    if (typeof cb !== 'function') return Promise.reject('event.listen needs a callback');
    return op(OPERATIONS.eventListen, { event: name }).then(() => {
      const entry = (e: ShellEvent) => cb(e);
      keep(name, entry);
      let live = true;
      return () => {
        if (!live) return Promise.resolve();
        live = false;
        const set = listeners.get(name);
        if (set) {
          set.delete(entry);
          if (set.size === 0) listeners.delete(name);
        }
        // A refused unlisten keeps the listener, so the page can try again.
        return op(OPERATIONS.eventUnlisten, { event: name }).catch((e) => {
          live = true;
          keep(name, entry);
          throw e;
        });
      };
    });
  };

  const notify = (opts: NotificationOptions | string | null | undefined) => {
    const o: NotificationOptions = typeof opts === 'string' ? { title: opts } : opts || {};
    const args: { title: string; body?: string } = { title: String(o.title === undefined ? '' : o.title) };
    if (o.body !== undefined && o.body !== null) args.body = String(o.body);
    return op(OPERATIONS.notificationNotify, args);
  };

  const emitted = (name: Operation, args: object) => op(name, args).then(() => undefined);
  const api = {
    invoke: (cmd: string, args?: object): Promise<unknown> => {
      if (typeof cmd !== 'string' || cmd === '') return Promise.reject('invoke needs a command name');
      if (args !== undefined && (args === null || typeof args !== 'object' || Array.isArray(args)))
        return Promise.reject(cmd + ': the arguments must be one object of named values');
      return post('invoke', cmd, args === undefined ? {} : args);
    },
    event: Object.freeze({
      listen,
      emit: (name: string, payload: unknown) =>
        emitted(OPERATIONS.eventEmit, { event: name, payload: payload === undefined ? null : payload }),
      emitTo: (target: string, name: string, payload: unknown) =>
        emitted(OPERATIONS.eventEmitTo, { target, event: name, payload: payload === undefined ? null : payload }),
    }),
    notification: Object.freeze({
      isPermissionGranted: () => op(OPERATIONS.notificationIsPermissionGranted) as Promise<boolean>,
      requestPermission: () => op(OPERATIONS.notificationRequestPermission) as Promise<string>,
      sendNotification: notify,
    }),
    window: Object.freeze({
      label: config.label,
      startDragging: () => emitted(OPERATIONS.windowStartDragging, {}),
      toggleMaximize: () => emitted(OPERATIONS.windowToggleMaximize, {}),
    }),
  };
  Object.defineProperty(api, '__dispatch', { value: dispatch });
  return Object.freeze(api) as PageBridge;
}

/** The page's Notification, sent through the granted notification calls. */
export function notificationClass(bridge: PageBridge) {
  return class PennyfoldNotification {
    constructor(title: string, options?: { body?: string }) {
      bridge.notification.sendNotification({ title, body: (options || {}).body }).catch((e) => console.warn(e));
    }
    static get permission(): string {
      return 'granted';
    }
    static requestPermission(done?: (permission: string) => void): Promise<string> {
      const p = bridge.notification.requestPermission();
      if (typeof done === 'function') p.then(done, () => {});
      return p;
    }
  };
}

// A press on or inside one of these never moves the window.
const CONTROLS = 'button, input, select, textarea, a, label, [contenteditable=""], [contenteditable="true"]';

interface Press {
  button: number;
  detail: number;
  screenX: number;
  screenY: number;
  target: EventTarget | null;
  preventDefault(): void;
}

/**
 * Drag areas: a left press on the marked element itself moves the window, a
 * double press toggles maximise; presses on unmarked children and on controls
 * are the page's own.
 */
export function dragAreaHandler(dragAttribute: string, channel: MessageChannel | null) {
  const post = makePoster(channel);
  return (e: Press): void => {
    if (e.button !== 0) return;
    const t = e.target as Element | null;
    if (!t || typeof t.hasAttribute !== 'function' || !t.hasAttribute(dragAttribute) || t.closest(CONTROLS)) return;
    e.preventDefault();
    if (e.detail === 2)
      post('op', OPERATIONS.windowInternalToggleMaximize, {}).catch((err) => console.warn(err));
    else if (e.detail === 1)
      post('op', OPERATIONS.windowStartDragging, { x: e.screenX, y: e.screenY }).catch((err) => console.warn(err));
  };
}
