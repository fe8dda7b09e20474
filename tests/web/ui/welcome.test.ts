// @vitest-environment happy-dom
// The welcome and connect screen over the real accounts: the desktop account
// on the fake bridge, and the memory account of a plain browser.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OrvaneAccount } from '../../../web/data/account';
import { MemoryAccount } from '../../../web/data/memory-account';
import type { ConnectError } from '../../../web/data/types';
import { openWelcome, type WelcomeControl } from '../../../web/ui';
import { deferred, harness, ok, recordOf, type Harness } from '../data/support/harness';

const LINK = 'https://127.0.0.1:9/link?t=abc';

let h: Harness;
let section: HTMLElement;
let finished: string[];
let welcome: WelcomeControl;

beforeEach(() => {
  vi.useFakeTimers();
  document.body.className = 'main';
  document.body.innerHTML = '<button id="elsewhere">Elsewhere</button><section id="welcome" class="welcome" hidden></section>';
  section = document.getElementById('welcome')!;
  finished = [];
});
afterEach(() => {
  h?.restore();
  vi.useRealTimers();
});

const settle = () => vi.advanceTimersByTimeAsync(0);
// the account's own start-up status check is not the screen's doing
const cmds = () => h.bridge.calls.map((c) => c.cmd).filter((c) => c !== 'orvane_status');
const q = <T extends Element = HTMLElement>(sel: string) => section.querySelector(sel) as T | null;
const text = (sel: string) => q(sel)?.textContent?.trim() ?? null;
const click = (sel: string) => {
  const el = q(sel);
  if (!el) throw new Error(`no ${sel} in ${section.innerHTML}`);
  el.dispatchEvent(new MouseEvent('click', { bubbles: true }));
};
const buttons = () => Array.from(section.querySelectorAll('.wl-actions button'), (b) => b.textContent!.trim());
const escape = (at: Element = document.activeElement ?? document.body) =>
  at.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));

function build<A extends OrvaneAccount | MemoryAccount>(account: A, mode: 'first' | 'add' = 'first'): A {
  welcome = openWelcome(section, account, { done: (s) => finished.push(s.handle) });
  welcome.open(mode);
  return account;
}

/** The desktop account for a new user; the sign-in waits on the returned promise. */
function newUser(more: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  const answer = deferred<unknown>();
  h = harness({ orvane_connect: () => answer.promise, orvane_disconnect: () => null, open_url: () => null, ...more }, recordOf([]));
  return { account: build(new OrvaneAccount(false)), answer };
}

const connection = (store: string, info: Record<string, unknown> = {}) => ({
  connection: ok({ store, store_info: { name: 'Spring <Garden>', domain: `${store}.myshopify.com`, ...info } }),
});

describe('first mode', () => {
  it('opens over the page with the video, the footer and the connect button focused', () => {
    newUser();
    expect(welcome.isOpen()).toBe(true);
    expect(section.hidden).toBe(false);
    expect(document.body.classList.contains('welcoming')).toBe(true);
    const video = q<HTMLVideoElement>('.wl-video video')!;
    expect(['src', 'poster', 'preload'].map((a) => video.getAttribute(a))).toEqual(['/onboarding/preview.mp4', '/onboarding/poster.jpg', 'metadata']);
    expect(['autoplay', 'loop', 'playsinline', 'muted'].every((a) => video.hasAttribute(a))).toBe(true);
    expect(video.muted).toBe(true);
    expect(q('.wl-card')!.getAttribute('data-mode')).toBe('first');
    expect(q('.wl-close')).toBeNull();
    expect(text('h1')).toBe('Watch your store come alive');
    expect(q('.wl-foot')!.hidden).toBe(false);
    expect(q('.wl-actions')!.getAttribute('aria-live')).toBe('polite');
    expect(document.activeElement).toBe(q('[data-act="connect"]'));
    expect(text('.wl-go')).toBe('Connect a store');
    expect(q('[data-act="type"]')).toBeNull();
  });

  it('keeps the card and the video while the browser returns, and hides the footer', async () => {
    const { account, answer } = newUser();
    const card = q('.wl-card');
    const video = q('video');
    click('[data-act="connect"]');
    await settle();
    expect(cmds()).toEqual(['orvane_connect']);
    expect(text('.wl-state h2')).toBe('Finish in your browser');
    expect(buttons()).toEqual(['Open the page again', 'Cancel', 'Install Orvane']);
    expect(q('.wl-foot')!.hidden).toBe(true);
    h.bridge.fire('orvane-returned', null);
    expect(text('.wl-state h2')).toBe('Connecting your store');
    expect(q('.wl-state')!.getAttribute('role')).toBe('status');
    expect(q('.wl-card')).toBe(card);
    expect(q('video')).toBe(video);
    answer.resolve(connection('spring-garden', { category: 'home_living' }));
    await settle();
    expect(account.state().step).toBe('connected');
    expect(q('video')).toBe(video);
    expect(text('.wl-store h2')).toBe('Spring <Garden> is connected');
    expect(q('.wl-store h2')!.innerHTML).toContain('&lt;Garden&gt;');
    expect(text('.wl-kind')).toBe('Your shop is set up as Home and decor.');
    // focus went with the old step's button: it lands on the new step's
    expect(document.activeElement?.textContent).toBe('Open my shop');
    click('[data-act="open"]');
    expect(finished).toEqual(['spring-garden']);
    expect(account.state().step).toBe('idle');
  });

  it.each([
    ['again', 'orvane_connect_reopen'],
    ['cancel', 'orvane_connect_cancel'],
  ])('"%s" while waiting asks the shell for %s', async (act, cmd) => {
    newUser({ orvane_connect_reopen: () => null, orvane_connect_cancel: () => null });
    click('[data-act="connect"]');
    await settle();
    click(`[data-act="${act}"]`);
    await settle();
    expect(cmds()).toEqual(['orvane_connect', cmd]);
  });

  it('offers the App Store from the footer and from the waiting note, each marked', async () => {
    newUser();
    click('.wl-foot [data-act="install"]');
    click('[data-act="connect"]');
    await settle();
    click('.wl-note [data-act="install"]');
    await settle();
    const opened = h.bridge.calls.filter((c) => c.cmd === 'open_url').map((c) => new URL(String(c.args.url)).searchParams.get('utm_content'));
    expect(opened).toEqual(['welcome', 'not-installed']);
  });

  it('cannot be left with Escape', () => {
    newUser();
    escape();
    expect(welcome.isOpen()).toBe(true);
    expect(section.hidden).toBe(false);
  });
});

describe('a store that came in as General', () => {
  async function general() {
    const { account, answer } = newUser();
    click('[data-act="connect"]');
    await settle();
    answer.resolve(connection('spring-garden'));
    await settle();
    return account;
  }
  const tiles = () => Array.from(section.querySelectorAll<HTMLElement>('.wl-type'));
  const checked = () => tiles().filter((t) => t.getAttribute('aria-checked') === 'true').map((t) => t.dataset.type);
  const use = () => q<HTMLButtonElement>('[data-act="choose"]')!;

  it('shows twelve kinds, and "Use this shop" only after a pick that survives redraws', async () => {
    const account = await general();
    expect(q('.wl-grid')!.getAttribute('role')).toBe('radiogroup');
    expect(tiles().map((t) => t.dataset.type)).toEqual(
      ['fashion', 'beauty', 'home', 'electronics', 'food', 'auto', 'music', 'crafts', 'jewellery', 'sports', 'pets', 'toys']);
    expect(tiles()[3].querySelector('img')!.getAttribute('src')).toBe('/stores/electronics.jpg');
    expect(text('.wl-types p')).toBe('We could not tell what Spring <Garden> sells, so the choice is yours.');
    expect(use().disabled).toBe(true);
    click('[data-act="choose"]');
    tiles()[4].dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(checked()).toEqual(['food']);
    expect(use().disabled).toBe(false);
    const tile = tiles()[4];
    // any account change redraws from the state; the pick stays
    account.save();
    expect(tiles()[4]).toBe(tile);
    expect(checked()).toEqual(['food']);
    click('[data-act="choose"]');
    expect(account.stores()[0]).toMatchObject({ type: 'food', typeChosen: true });
    expect(text('.wl-kind')).toBe('Your shop is set up as Food and drink.');
    expect(buttons()).toEqual(['Open my shop']);
  });

  it('"Keep the general store" finishes with the store as it is', async () => {
    const account = await general();
    click('[data-act="open"]');
    expect(finished).toEqual(['spring-garden']);
    expect(account.stores()[0]).toMatchObject({ type: 'general', typeChosen: false });
  });

  it('another connected store clears the pick', async () => {
    const account = await general();
    tiles()[0].dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(checked()).toEqual(['fashion']);
    account.connecting = { step: 'connected', store: { ...account.stores()[0], handle: 'other', name: 'Other' } };
    account.save();
    expect(text('.wl-store h2')).toBe('Other is connected');
    expect(checked()).toEqual([]);
    expect(use().disabled).toBe(true);
  });

  it('closing while connected finishes with the store', async () => {
    await general();
    welcome.open('add');
    expect(q('.wl-card')!.getAttribute('data-mode')).toBe('add');
    click('[data-act="close"]');
    expect(finished).toEqual(['spring-garden']);
  });
});

describe('add mode', () => {
  function adder(more: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
    h = harness({ orvane_add_store: () => ok({ add_store_url: LINK, connected_now: ['shop'] }), orvane_open_link: () => null,
      orvane_add_cancel: () => null, ...more }, recordOf(['shop']));
    return build(new OrvaneAccount(false), 'add');
  }
  const field = () => q<HTMLInputElement>('#wl-address');
  const submit = (value: string) => {
    field()!.value = value;
    field()!.dispatchEvent(new Event('input', { bubbles: true }));
    const e = new Event('submit', { bubbles: true, cancelable: true });
    q('form')!.dispatchEvent(e);
    return e;
  };

  it('has a close button, no video and no footer, and an address form on demand', () => {
    adder();
    expect(q('.wl-card')!.className).toBe('wl-card compact');
    expect(q('.wl-close')!.getAttribute('aria-label')).toBe('Close');
    expect([q('video'), q('.wl-foot')]).toEqual([null, null]);
    expect(text('h1')).toBe('Connect another store');
    click('[data-act="type"]');
    expect(document.activeElement).toBe(field());
    expect(text('.wl-form label')).toBe('Store address');
    expect(field()!.placeholder).toBe('your-store.myshopify.com');
    expect(['autocomplete', 'autocapitalize', 'spellcheck', 'inputmode'].map((a) => field()!.getAttribute(a))).toEqual(['off', 'off', 'false', 'url']);
    expect(text('.wl-form small')).toBe('Your myshopify.com address or your Shopify admin address.');
  });

  it.each(['', '   '])('submitting %j does nothing', (value) => {
    adder();
    click('[data-act="type"]');
    const e = submit(value);
    expect(e.defaultPrevented).toBe(true);
    expect(cmds()).toEqual([]);
    expect(q('.wl-form')).not.toBeNull();
  });

  it('a store that cannot be found, then "Try again": the form with that address, focused', async () => {
    const account = adder();
    click('[data-act="type"]');
    submit('not a "store"');
    await settle();
    expect(account.state()).toMatchObject({ step: 'failed', error: 'not-found' });
    expect(text('.wl-state h2')).toBe('We could not find that store');
    expect(q('.wl-state')!.getAttribute('role')).toBe('alert');
    click('[data-act="retry"]');
    expect(account.state().step).toBe('idle');
    expect(field()!.value).toBe('not a "store"');
    expect(document.activeElement).toBe(field());
  });

  it('a declined add reads as not added, keeping the other stores', async () => {
    const account = adder();
    click('[data-act="type"]');
    submit('new-shop');
    await settle();
    expect(cmds()).toEqual(['orvane_add_store', 'orvane_open_link']);
    expect(text('.wl-state h2')).toBe('Finish in your browser');
    h.bridge.fire('orvane-store-added', { result: 'declined' });
    await settle();
    expect(account.state()).toMatchObject({ step: 'failed', error: 'declined', address: 'new-shop' });
    expect(text('.wl-state h2')).toBe('The store was not added');
    expect(text('.wl-state p')).toBe('Nothing changed, and your other stores stay connected. You can try again whenever you like.');
    expect(buttons()).toEqual(['Try again']);
  });

  it('Escape closes it, resets the account and goes no further; first mode opens again as new', async () => {
    const account = adder();
    const further = vi.fn();
    document.addEventListener('keydown', further);
    click('[data-act="connect"]');
    await settle();
    expect(account.state().step).toBe('waiting');
    escape(q('[data-act="cancel"]')!);
    expect(welcome.isOpen()).toBe(false);
    expect(section.hidden).toBe(true);
    expect(section.innerHTML).toBe('');
    expect(document.body.classList.contains('welcoming')).toBe(false);
    expect(account.state().step).toBe('idle');
    expect(further).not.toHaveBeenCalled();
    escape();
    expect(further).toHaveBeenCalledTimes(1);
    welcome.open('first');
    expect(q('.wl-card')!.getAttribute('data-mode')).toBe('first');
    expect(text('.wl-go')).toBe('Connect a store');
    document.removeEventListener('keydown', further);
  });

  it('leaves Escape to a notice open over it', () => {
    adder();
    document.body.insertAdjacentHTML('beforeend', '<dialog open><button id="answer">OK</button></dialog>');
    escape(document.getElementById('answer')!);
    expect(welcome.isOpen()).toBe(true);
  });
});

describe('"Disconnect and start again"', () => {
  const failing = (fault: string) => {
    h = harness({ orvane_connect: () => Promise.reject(`${fault}: no`), orvane_disconnect: () => null }, recordOf([]));
    return new OrvaneAccount(false);
  };

  it.each([
    ['unavailable', 'unavailable', true],
    ['plan', 'plan', true],
    ['declined', 'declined', false],
    ['timeout', 'timeout', false],
  ] as const)('after %s shows: %s', async (_n, error, shown) => {
    const account = build(failing('x'));
    account.connecting = { step: 'failed', address: null, error };
    account.save();
    expect(buttons().includes('Disconnect and start again')).toBe(shown);
  });

  it('disconnects and goes back to first mode at its start', async () => {
    const account = build(failing('unavailable'));
    click('[data-act="connect"]');
    await settle();
    expect(account.state()).toMatchObject({ step: 'failed', error: 'unavailable' });
    click('[data-act="start-over"]');
    await settle();
    expect(cmds()).toEqual(['orvane_connect', 'orvane_disconnect']);
    expect(account.state().step).toBe('idle');
    expect(q('.wl-card')!.getAttribute('data-mode')).toBe('first');
    expect(text('.wl-go')).toBe('Connect a store');
  });

  it('is not offered in add mode, nor by the memory account', () => {
    const desktop = build(failing('x'), 'add');
    desktop.connecting = { step: 'failed', address: null, error: 'plan' };
    desktop.save();
    expect(buttons()).toEqual(['Try again']);
    h.restore();
    document.body.innerHTML = '<section id="welcome" class="welcome" hidden></section>';
    section = document.getElementById('welcome')!;
    const memory = build(new MemoryAccount(true));
    memory.fail('unavailable');
    expect(text('.wl-state h2')).toBe('Orvane did not answer');
    expect(buttons()).toEqual(['Try again']);
  });
});

describe('the memory account in a plain browser', () => {
  it('connects a made-up store after its wait', async () => {
    const account = build(new MemoryAccount(false));
    account.approveAfter = 50;
    click('[data-act="connect"]');
    expect(text('.wl-state h2')).toBe('Finish in your browser');
    await vi.advanceTimersByTimeAsync(50);
    expect(account.state().step).toBe('connected');
    expect(text('.wl-kind')).toContain('Your shop is set up as');
  });

  it.each<[ConnectError, string]>([
    ['not-installed', 'This store does not have Orvane yet'],
    ['timeout', 'We did not hear back'],
  ])('a failure marked install (%s) offers "Install Orvane"', (error, title) => {
    const account = build(new MemoryAccount(false));
    account.fail(error);
    expect(text('.wl-state h2')).toBe(title);
    expect(buttons()).toEqual(['Try again', 'Install Orvane']);
  });
});
