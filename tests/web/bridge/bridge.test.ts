// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createBridge, dragAreaHandler, type MessageChannel } from '../../../web/bridge/bridge';
import { OPERATIONS } from '../../../web/bridge/operations';
import { MAX_ARGUMENT_DEPTH } from '../../../web/bridge/sendable';

type Sent = { k: string; n: string; a: Record<string, unknown> };

/** A message handler that records each message and answers it as the test says. */
function fakeHandler(answer: (m: Sent) => unknown = () => ({ ok: true, v: null })) {
  const sent: Sent[] = [];
  const channel: MessageChannel = {
    postMessage(message: unknown) {
      sent.push(message as Sent);
      return Promise.resolve(answer(message as Sent));
    },
  };
  return { sent, channel };
}

const config = { label: 'main', dragAttribute: 'data-pennyfold-drag-region' };

describe('commands', () => {
  it('sends a command with its arguments and answers the reply value', async () => {
    const { sent, channel } = fakeHandler(() => ({ ok: true, v: { stores: 2 } }));
    const bridge = createBridge(config, channel);
    await expect(bridge.invoke('list_stores', { all: true })).resolves.toEqual({ stores: 2 });
    await expect(bridge.invoke('ping')).resolves.toEqual({ stores: 2 });
    expect(sent).toEqual([
      { k: 'invoke', n: 'list_stores', a: { all: true } },
      { k: 'invoke', n: 'ping', a: {} },
    ]);
  });

  it.each([
    ['a failure reply', { ok: false, e: 'command nope not found' }, 'command nope not found'],
    ['no answer', undefined, 'the shell gave no answer'],
    ['a reply without text', { ok: false, e: 3 }, 'the shell gave no answer'],
  ])('rejects on %s with the shell text', async (_, reply, text) => {
    const bridge = createBridge(config, fakeHandler(() => reply).channel);
    await expect(bridge.invoke('nope')).rejects.toBe(text);
  });

  it('rejects a thrown or failed post with its message, and bad calls before sending', async () => {
    const throwing = createBridge(config, {
      postMessage() {
        throw new Error('handler gone');
      },
    });
    await expect(throwing.invoke('x')).rejects.toBe('handler gone');
    const failing = createBridge(config, { postMessage: () => Promise.reject(new Error('page unloading')) });
    await expect(failing.invoke('x')).rejects.toBe('page unloading');
    await expect(createBridge(config, null).invoke('x')).rejects.toBe('the shell bridge is not available');

    const { sent, channel } = fakeHandler();
    const bridge = createBridge(config, channel);
    await expect(bridge.invoke('')).rejects.toBe('invoke needs a command name');
    await expect(bridge.invoke('x', [] as unknown as object)).rejects.toBe(
      'x: the arguments must be one object of named values',
    );
    const deep = (levels: number) => {
      let value: Record<string, unknown> = {};
      for (let i = 1; i < levels; i++) value = { v: value };
      return value;
    };
    for (const [args, text] of [
      [{ f: () => 1 }, 'x: the arguments hold a function or a Symbol, which cannot be sent to the shell'],
      [{ list: [1, Symbol('s')] }, 'x: the arguments hold a function or a Symbol, which cannot be sent to the shell'],
      [deep(MAX_ARGUMENT_DEPTH + 1), `x: the arguments are nested too deeply (over ${MAX_ARGUMENT_DEPTH} levels)`],
      [deep(70000), `x: the arguments are nested too deeply (over ${MAX_ARGUMENT_DEPTH} levels)`],
    ] as const) {
      await expect(bridge.invoke('x', args as object)).rejects.toBe(text);
    }
    expect(sent).toEqual([]);
    await expect(bridge.invoke('x', deep(MAX_ARGUMENT_DEPTH))).resolves.toBeNull();
    expect(sent).toHaveLength(1);
  });
});

describe('events', () => {
  it('delivers events to listeners of that name until one is removed', async () => {
    const { sent, channel } = fakeHandler();
    const bridge = createBridge(config, channel);
    const a: unknown[] = [];
    const b: unknown[] = [];
    const stopA = await bridge.event.listen('stores-changed', (e) => a.push(e));
    await bridge.event.listen('stores-changed', (e) => b.push(e.payload));
    bridge.__dispatch({ event: 'stores-changed', payload: { n: 1 }, windowLabel: 'mini' });
    bridge.__dispatch({ event: 'other', payload: 2, windowLabel: 'main' });
    await stopA();
    await stopA(); // a second stop sends nothing
    bridge.__dispatch({ event: 'stores-changed', payload: { n: 2 }, windowLabel: 'main' });
    expect(a).toEqual([{ event: 'stores-changed', payload: { n: 1 }, windowLabel: 'mini' }]);
    expect(b).toEqual([{ n: 1 }, { n: 2 }]);
    expect(sent.map((m) => [m.n, m.a])).toEqual([
      [OPERATIONS.eventListen, { event: 'stores-changed' }],
      [OPERATIONS.eventListen, { event: 'stores-changed' }],
      [OPERATIONS.eventUnlisten, { event: 'stores-changed' }],
    ]);
  });

  it('keeps a listener whose removal the shell refused, and one throwing listener stops no other', async () => {
    const { channel } = fakeHandler((m) => (m.n === OPERATIONS.eventUnlisten ? { ok: false, e: 'refused' } : { ok: true }));
    const bridge = createBridge(config, channel);
    const seen: unknown[] = [];
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await bridge.event.listen('tick', () => {
      throw new Error('listener fault');
    });
    const stop = await bridge.event.listen('tick', (e) => seen.push(e.payload));
    await expect(stop()).rejects.toBe('refused');
    bridge.__dispatch({ event: 'tick', payload: 1, windowLabel: 'main' });
    expect(seen).toEqual([1]);
    expect(error).toHaveBeenCalledTimes(1);
    error.mockRestore();
  });

  it('emits to all windows and to one, with a null payload for none', async () => {
    const { sent, channel } = fakeHandler();
    const bridge = createBridge(config, channel);
    await expect(bridge.event.emit('hello', { a: 1 })).resolves.toBeUndefined();
    await bridge.event.emitTo('mini', 'hello', undefined);
    expect(sent).toEqual([
      { k: 'op', n: OPERATIONS.eventEmit, a: { event: 'hello', payload: { a: 1 } } },
      { k: 'op', n: OPERATIONS.eventEmitTo, a: { target: 'mini', event: 'hello', payload: null } },
    ]);
  });

  it('refuses a listener that is not a function without asking the shell', async () => {
    const { sent, channel } = fakeHandler();
    const bridge = createBridge(config, channel);
    await expect(bridge.event.listen('x', null as unknown as () => void)).rejects.toBe('event.listen needs a callback');
    expect(sent).toEqual([]);
  });
});

describe('notifications and the window', () => {
  it('sends the title and body as texts, and the window calls by their names', async () => {
    const { sent, channel } = fakeHandler();
    const bridge = createBridge(config, channel);
    await bridge.notification.sendNotification({ title: 'New order', body: 'Table 4' });
    await bridge.notification.sendNotification('Just a title');
    await bridge.window.startDragging();
    await bridge.window.toggleMaximize();
    expect(bridge.window.label).toBe('main');
    expect(sent.map((m) => [m.n, m.a])).toEqual([
      [OPERATIONS.notificationNotify, { title: 'New order', body: 'Table 4' }],
      [OPERATIONS.notificationNotify, { title: 'Just a title' }],
      [OPERATIONS.windowStartDragging, {}],
      [OPERATIONS.windowToggleMaximize, {}],
    ]);
  });

  it('is frozen, so page code cannot swap its calls', () => {
    const bridge = createBridge(config, fakeHandler().channel);
    expect(Object.isFrozen(bridge) && Object.isFrozen(bridge.event) && Object.isFrozen(bridge.window)).toBe(true);
  });
});

describe('drag areas', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  function press(target: Element, detail = 1, button = 0) {
    const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button, detail, screenX: 40, screenY: 50 });
    target.dispatchEvent(event);
    return event;
  }

  it.each([
    ['a press on the area drags', '#area', 1, 0, [[OPERATIONS.windowStartDragging, { x: 40, y: 50 }]]],
    ['a double press toggles maximise', '#area', 2, 0, [[OPERATIONS.windowInternalToggleMaximize, {}]]],
    ['a press on a button inside does not drag', '#area button', 1, 0, []],
    ['a press inside a button inside does not drag', '#area button span', 1, 0, []],
    ['a press on an unmarked child does not drag', '#area p', 1, 0, []],
    ['a right press does not drag', '#area', 1, 2, []],
  ])('%s', async (_, selector, detail, button, expected) => {
    document.body.innerHTML =
      '<div id="area" data-pennyfold-drag-region><p>title</p><button><span>x</span></button></div>';
    const { sent, channel } = fakeHandler();
    const handler = dragAreaHandler(config.dragAttribute, channel);
    document.addEventListener('mousedown', handler, true);
    const event = press(document.querySelector(selector)!, detail, button);
    document.removeEventListener('mousedown', handler, true);
    await Promise.resolve();
    expect(sent.map((m) => [m.n, m.a])).toEqual(expected);
    expect(event.defaultPrevented).toBe(expected.length > 0);
  });
});

describe('init', () => {
  it('installs the bridge once, on the web view message handler, with the window label', async () => {
    const { sent, channel } = fakeHandler(() => ({ ok: true, v: 'pong' }));
    const g = globalThis as { webkit?: unknown; __PENNYFOLD__?: { invoke(c: string): Promise<unknown>; window: { label: string } } };
    g.webkit = { messageHandlers: { pennyfold: channel } };
    const { init } = await import('../../../web/bridge/index');
    init({ label: 'mini', dragAttribute: 'data-drag' });
    const first = g.__PENNYFOLD__;
    init({ label: 'main', dragAttribute: 'data-drag' });
    expect(g.__PENNYFOLD__).toBe(first);
    expect(first?.window.label).toBe('mini');
    await expect(first?.invoke('ping')).resolves.toBe('pong');
    expect(sent).toEqual([{ k: 'invoke', n: 'ping', a: {} }]);
    delete g.webkit;
  });
});
