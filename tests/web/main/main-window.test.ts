// @vitest-environment happy-dom
// The main window's wiring on the page skeleton with a scene on fakes: its
// order, the keyboard over the panels, the buy-credits clicks, the feed's
// picks, the read-access reminder, the focus re-read, the reset notice and
// the usage counts.
import { describe, expect, it, vi } from 'vitest';
import { toDisposable } from '../../../web/base/lifecycle';
import { ACCOUNT_KEY, OrvaneAccount } from '../../../web/data/account';
import { MemoryAccount } from '../../../web/data/memory-account';
import { installSeams } from '../../../web/data/seams';
import { settingsStore } from '../../../web/data/settings';
import { usageRecord } from '../../../web/data/usage';
import type { Feature } from '../../../web/features/contract';
import { FEATURES } from '../../../web/main/features';
import type { Controller } from '../../../web/main/controller';
import { FOCUS_REREAD_MS } from '../../../web/main/main-window';
import { WRITE_REMINDER_START_MS } from '../../../web/main/write-reminder';
import { ingestIntoScene, select } from '../../../web/scene/scene-operations';
import type { PanelSlot } from '../../../web/ui/open-panels';
import { recordOf } from '../data/support/harness';
import { event, visitor } from '../scene/support';
import { SKELETON, usePageStart } from './page-start';

const h = usePageStart();
const $ = (id: string) => document.getElementById(id)!;

function press(key: string, mods: KeyboardEventInit = {}, on: EventTarget = document): void {
  (on === document ? document.body : on).dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mods }));
}

const settingsOpen = () => $('settings').hasAttribute('open');
const noticeTitle = () => ($('notice').hasAttribute('open') ? $('notice-title')?.textContent ?? null : null);

/** A panel of the test's own in a slot: open until Escape closes it. */
function fakePanel(c: Controller, slot: PanelSlot): { open: boolean } {
  const p = { open: true };
  c.panels.join(slot, { isOpen: () => p.open, close: () => (p.open = false) });
  return p;
}

describe('the order of the main window’s start', () => {
  /** Records, from the features' install on, each step's first sign in the page. */
  function recorder(seen: string[]): Feature {
    const note = (what: string) => {
      if (!seen.includes(what)) seen.push(what);
    };
    return {
      name: 'recorder',
      windows: ['main'],
      install: ({ page, account, watching }) => {
        const add = document.addEventListener.bind(document);
        document.addEventListener = ((type: string, ...rest: never[]) => {
          // the tips' quieting listens in the capture phase from its install on;
          // the start's own steps listen in the bubble phase
          const opts = (rest as unknown[])[1];
          const capture = opts === true || (typeof opts === 'object' && opts !== null && (opts as AddEventListenerOptions).capture === true);
          if (type === 'click' && !capture) note('buy-credits');
          if (type === 'keydown' && !capture) note('keyboard');
          return add(type, ...(rest as [never]));
        }) as typeof document.addEventListener;
        const spend = account.spend.bind(account);
        account.spend = (n) => {
          note('check');
          spend(n);
        };
        const setItem = h.storage.setItem.bind(h.storage);
        h.storage.setItem = (k, v) => {
          if (k === 'pevex.usage.v1') note('usage');
          setItem(k, v);
        };
        // the layout's first word folds or opens the feed
        const layout = page.onDidFoldFeed.listen(() => note('layout'));
        const credits = watching?.subscribe(() => seen.includes('keyboard') && note('start checking'));
        const installed = toDisposable(() => {
          document.addEventListener = add;
          layout.dispose();
          credits?.();
        });
        // installed last, its steps run after every other feature's
        return Object.assign(installed, {
          wirePanels: () => note('panels'),
          welcome: () => note('welcome'),
          startRewards: () => note('rewards'),
        });
      },
    };
  }

  it.each([
    ['with a store', true, ['buy-credits', 'panels', 'layout', 'usage', 'welcome', 'keyboard', 'start checking', 'rewards', 'check'], false],
    ['without a store', false, ['buy-credits', 'panels', 'layout', 'usage', 'welcome', 'keyboard', 'start checking'], true],
  ])('%s: the steps in their order', async (_, hasStore, want, welcomeOpen) => {
    const seen: string[] = [];
    const c = await h.start(new MemoryAccount(hasStore), { features: [...FEATURES, recorder(seen)] });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(seen).toEqual(want);
    expect([$('welcome').hidden, document.querySelector('#welcome [data-mode]')?.getAttribute('data-mode') ?? null]).toEqual(
      welcomeOpen ? [false, 'first'] : [true, null],
    );
    expect(c.watching.lastCheckAt > 0).toBe(hasStore);
  });
});

describe('the keyboard', () => {
  /** A shopper in the shop, selected. */
  function selectOne(c: Controller): void {
    const v = visitor();
    ingestIntoScene(c.scene, event(v, 'page_view', { t: Date.now() }));
    select(c.scene, c.scene.people.get(v.id)!);
    expect(c.scene.selected?.visitor.id).toBe(v.id);
  }
  const profileOpen = () => $('profile').classList.contains('open');

  it('Escape closes the floor menu, then the stores drawer, each giving the focus back to its button, then the selection', async () => {
    const c = await h.start();
    selectOne(c);
    const stores = fakePanel(c, 'stores');
    const floor = fakePanel(c, 'floorMenu');
    press('Escape');
    expect([floor.open, stores.open, document.activeElement?.id, c.scene.selected !== null]).toEqual([false, true, 'floor', true]);
    press('Escape');
    expect([stores.open, document.activeElement?.id, c.scene.selected !== null]).toEqual([false, 'store', true]);
    press('Escape');
    expect(c.scene.selected).toBeNull();
  });

  it('Escape with a shopper selected closes the selection and the profile', async () => {
    const c = await h.start();
    selectOne(c);
    expect([c.scene.selected !== null, profileOpen()]).toEqual([true, true]);
    press('Escape');
    expect([c.scene.selected, profileOpen()]).toEqual([null, false]);
  });

  it.each([
    ['Ctrl', { ctrlKey: true }],
    ['Cmd', { metaKey: true }],
  ])('%s+, opens the settings', async (_, mods) => {
    await h.start();
    press(',', mods);
    expect(settingsOpen()).toBe(true);
  });

  it('Escape leaves the panels alone while the settings are open', async () => {
    const c = await h.start();
    const floor = fakePanel(c, 'floorMenu');
    press(',', { ctrlKey: true });
    press('Escape');
    expect(floor.open).toBe(true);
  });

  // pressed inside the dialog, as a user does; without the closing animation the dialog is shut before the key reaches the page
  it.each([
    ['the settings', false, 'settings'],
    ['the settings without animations', true, 'settings'],
    ['a notice', false, 'notice'],
    ['a notice without animations', true, 'notice'],
  ])('%s: the Escape that shuts it closes no panel behind it', async (_, calm, dialog) => {
    h.calm = calm;
    const c = await h.start();
    const floor = fakePanel(c, 'floorMenu');
    if (dialog === 'settings') press(',', { ctrlKey: true });
    else c.notices!.show({ kind: 'info', icon: 'info', title: 'Hello', text: '', actions: [{ label: 'OK', run: () => {} }, { label: 'No', run: () => {} }], dismiss: () => {} });
    press('Escape', {}, $(dialog));
    await vi.advanceTimersByTimeAsync(500);
    expect([$(dialog).hasAttribute('open'), floor.open]).toEqual([false, true]);
  });

  it.each([
    ['a notice', true],
    ['the welcome screen', false],
  ])('with %s open, Escape and Ctrl+, do nothing', async (_, hasStore) => {
    const c = await h.start(new MemoryAccount(hasStore));
    const floor = fakePanel(c, 'floorMenu');
    if (hasStore) c.notices!.show({ kind: 'info', icon: 'info', title: 'Hello', text: '', actions: [{ label: 'OK', run: () => {} }, { label: 'No', run: () => {} }] });
    press('Escape');
    press(',', { ctrlKey: true });
    expect([floor.open, settingsOpen()]).toEqual([true, false]);
  });
});

describe('the buttons and the feed', () => {
  it.each([
    ['a free reset', true, ''],
    ['buying credits', false, '?buy='],
  ])('a data-buy-credits click for %s opens the Orvane settings page', async (_, resets, tail) => {
    const c = await h.start();
    const opened = vi.fn();
    globalThis.open = opened as never;
    document.body.insertAdjacentHTML('beforeend', `<button id="buy" data-buy-credits ${resets ? 'data-resets-btn' : ''}><span id="inner">Buy</span></button>`);
    $('inner').click();
    expect(opened).toHaveBeenCalledTimes(1);
    const url = String(opened.mock.calls[0][0]);
    expect(url.endsWith(`/app/settings/mcp${tail ? `${tail}${c.watching.suggestedPack()}` : ''}`)).toBe(true);
  });

  it('the sound button flips the sound setting', async () => {
    await h.start();
    const before = settingsStore.get().sound;
    $('sound').click();
    expect(settingsStore.get().sound).toBe(!before);
  });

  it('the layout is laid again on a window resize', async () => {
    const c = await h.start();
    const laid = vi.spyOn(c.requests, 'layOutWindow');
    window.dispatchEvent(new Event('resize'));
    expect(laid).toHaveBeenCalledTimes(1);
  });

  it('a feed pick of a visitor who has left selects nothing', async () => {
    const c = await h.start();
    const [stays, left] = [visitor({ name: 'Stays' }), visitor({ name: 'Left' })];
    ingestIntoScene(c.scene, event(stays, 'page_view', { t: Date.now() }));
    // a row of a visitor no longer among the shop's people
    c.scene.events.onActivity(event(left, 'page_view', { t: Date.now() }), c.scene.person(left));
    select(c.scene, c.scene.people.get(stays.id)!);
    expect([c.scene.selected?.visitor.id, c.scene.people.has(left.id)]).toEqual([stays.id, false]);
    (document.querySelector(`#feed-list [data-v="${left.id}"]`) as HTMLElement).click();
    expect(c.scene.selected).toBeNull();
  });
});

describe('the read-access reminder and the focus re-read', () => {
  /** A desktop account whose stored stores granted write access. */
  function writer(handles: string[], names: string[] = handles): OrvaneAccount {
    const rec = recordOf(handles, { levels: Object.fromEntries(handles.map((x) => [x, 'write'])) });
    rec.stores.forEach((s, i) => (s.name = names[i]));
    h.storage.setItem(ACCOUNT_KEY, JSON.stringify(rec));
    return new OrvaneAccount(false);
  }

  it('is shown once a store day, naming every store with write access, and not after a reload', async () => {
    const first = await h.start(writer(['shop', 'other'], ['Bramble', 'Button']));
    expect(noticeTitle()).toBeNull();
    await vi.advanceTimersByTimeAsync(WRITE_REMINDER_START_MS);
    expect(noticeTitle()).toBe('Pennyfold only needs Read access');
    expect($('notice-text').textContent).toMatch(/^Bramble, Button gave this app “Read and write” access in Orvane\./);
    ($('notice').querySelector('button:not(.primary)') as HTMLElement).click();
    first.dispose();
    await vi.advanceTimersByTimeAsync(1000);
    document.body.innerHTML = SKELETON;
    await h.start(writer(['shop', 'other']));
    await vi.advanceTimersByTimeAsync(WRITE_REMINDER_START_MS * 2);
    expect(noticeTitle()).toBeNull();
  });

  it('meeting another notice it is spent unseen, and not shown after a reload', async () => {
    const first = await h.start(writer(['shop']));
    first.notices!.show({ kind: 'info', icon: 'info', title: 'Other', text: '', actions: [{ label: 'OK', run: () => {} }] });
    await vi.advanceTimersByTimeAsync(WRITE_REMINDER_START_MS);
    expect(noticeTitle()).toBe('Other');
    first.dispose();
    document.body.innerHTML = SKELETON;
    await h.start(writer(['shop']));
    await vi.advanceTimersByTimeAsync(WRITE_REMINDER_START_MS * 2);
    expect(noticeTitle()).toBeNull();
  });

  it('waits while the welcome screen is open, and comes once it is shut and the account changes', async () => {
    const account = writer(['shop'], ['Bramble']);
    await h.start(account);
    // as when a new user has just connected this store from the welcome screen
    $('welcome').hidden = false;
    await vi.advanceTimersByTimeAsync(WRITE_REMINDER_START_MS * 2);
    expect(noticeTitle()).toBeNull();
    $('welcome').hidden = true;
    account.chooseType('shop', 'toys');
    await vi.advanceTimersByTimeAsync(WRITE_REMINDER_START_MS);
    expect(noticeTitle()).toBe('Pennyfold only needs Read access');
  });

  it('the first focus re-read comes no earlier than ten minutes after load, then at most every ten minutes', async () => {
    const focus = new Set<() => void>();
    installSeams({ onFocus: (cb) => (focus.add(cb), () => focus.delete(cb)) });
    const account = writer(['shop']);
    const reread = vi.spyOn(account, 'reread').mockResolvedValue();
    const focused = () => [...focus].forEach((cb) => cb());
    await h.start(account);
    let elapsed = 1000;
    const focusAt = async (ms: number) => {
      await vi.advanceTimersByTimeAsync(ms - elapsed);
      elapsed = ms;
      focused();
      return reread.mock.calls.length;
    };
    const counts: number[] = [];
    for (const at of [FOCUS_REREAD_MS - 2000, FOCUS_REREAD_MS + 1000, FOCUS_REREAD_MS * 2 - 1000, FOCUS_REREAD_MS * 2 + 2000]) counts.push(await focusAt(at));
    expect(counts).toEqual([0, 1, 1, 2]);
    expect(reread).toHaveBeenCalledWith('shop');
  });
});

describe('the reset notice and usage counting', () => {
  it('Escape on the reset notice cancels: nothing is reset', async () => {
    const c = await h.start();
    settingsStore.set({ maxShoppers: 7 });
    c.requests.openSettings(null);
    (document.querySelector('#settings [data-reset]') as HTMLElement).click();
    expect(noticeTitle()).toBe('Reset all settings?');
    $('notice').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    await vi.advanceTimersByTimeAsync(500);
    expect([noticeTitle(), settingsStore.get().maxShoppers]).toEqual([null, 7]);
  });

  it('the connect step waiting, then connected, is counted', async () => {
    const account = new MemoryAccount(false);
    await h.start(account);
    account.connect('new-shop');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(account.state().step).toBe('connected');
    expect(usageRecord().queue.map((q) => q.e)).toEqual(['first_open', 'open', 'connect_started', 'connected']);
  });
});
