// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NOTICE_CLOSE_MS, openNotice, type Notice, type NoticeControl } from '../../../web/ui';

let dialog: HTMLDialogElement;
let notices: NoticeControl;
let opener: HTMLButtonElement;
let shakes: number;

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML =
    '<button id="opener">Open</button><dialog id="notice" class="notice" role="alertdialog" aria-labelledby="notice-title" aria-describedby="notice-text"></dialog>';
  dialog = document.getElementById('notice') as HTMLDialogElement;
  opener = document.getElementById('opener') as HTMLButtonElement;
  opener.focus();
  shakes = 0;
  HTMLElement.prototype.animate = function () {
    shakes++;
    return {} as Animation;
  };
  notices = openNotice(dialog);
});
afterEach(() => {
  vi.useRealTimers();
});

const two = (log: string[], extra: Partial<Notice> = {}): Notice => ({
  kind: 'warn',
  icon: 'alert',
  title: 'Credits are <low>',
  text: "You're nearly out",
  actions: [
    { label: 'Not now', run: () => log.push('not now') },
    { label: 'Buy credits', main: true, run: () => log.push('buy') },
  ],
  ...extra,
});
const escape = () => dialog.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
const labels = () => Array.from(dialog.querySelectorAll('.acts button'), (b) => b.textContent);

describe('the notice dialog', () => {
  it('shows the main answer first and focused, with every text escaped', () => {
    notices.show(two([], { hint: 'Esc <cancels>' }));
    expect(dialog.open).toBe(true);
    expect(notices.isOpen()).toBe(true);
    expect(labels()).toEqual(['Buy credits', 'Not now']);
    expect(document.activeElement?.textContent).toBe('Buy credits');
    expect(dialog.querySelector('.acts button')!.className).toBe('btn lg primary');
    expect(dialog.querySelector('#notice-title')!.textContent).toBe('Credits are <low>');
    expect(dialog.querySelector('.notice-hint')!.textContent).toBe('Esc <cancels>');
    expect(dialog.querySelector('.notice-card')!.className).toBe('notice-card warn');
    expect(dialog.querySelector('.notice-ic svg')?.getAttribute('width')).toBe('28');
  });

  it('only shakes on Escape and on a backdrop click when two answers have no dismiss', () => {
    const log: string[] = [];
    notices.show(two(log));
    // one press may bring both the key and the cancel: one shake
    escape();
    dialog.dispatchEvent(new Event('cancel', { cancelable: true }));
    expect(shakes).toBe(1);
    vi.advanceTimersByTime(0);
    dialog.dispatchEvent(new Event('cancel', { cancelable: true }));
    dialog.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    dialog.querySelector('h2')!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    vi.advanceTimersByTime(1000);
    expect(shakes).toBe(3);
    expect(dialog.open).toBe(true);
    expect(log).toEqual([]);
  });

  it('answers Escape with dismiss, or with the only answer', () => {
    const log: string[] = [];
    notices.show(two(log, { dismiss: () => log.push('dismissed') }));
    escape();
    expect(log).toEqual(['dismissed']);
    vi.advanceTimersByTime(NOTICE_CLOSE_MS);
    notices.show({ kind: 'info', icon: 'info', title: 'Done', text: 'All set', actions: [{ label: 'OK', run: () => log.push('ok') }] });
    const cancel = new Event('cancel', { cancelable: true });
    dialog.dispatchEvent(cancel);
    expect(cancel.defaultPrevented).toBe(true);
    expect(log).toEqual(['dismissed', 'ok']);
  });

  it('runs an answer once, at once, and closes 170 ms later giving the focus back', () => {
    const log: string[] = [];
    notices.show(two(log));
    const buy = dialog.querySelector<HTMLButtonElement>('.acts .primary')!;
    buy.click();
    buy.click();
    expect(log).toEqual(['buy']);
    expect(dialog.classList.contains('closing')).toBe(true);
    expect(notices.isOpen()).toBe(false);
    vi.advanceTimersByTime(NOTICE_CLOSE_MS - 1);
    expect(dialog.open).toBe(true);
    vi.advanceTimersByTime(1);
    expect(dialog.open).toBe(false);
    expect(dialog.classList.contains('closing')).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it('finishes a closing at once for a second notice and keeps the focus to return to', () => {
    const log: string[] = [];
    notices.show(two(log));
    dialog.querySelector<HTMLButtonElement>('.acts button')!.click();
    notices.show({ kind: 'stop', icon: 'dollar', title: 'Out of credits', text: 'Buy more', actions: [{ label: 'OK', run: () => log.push('ok') }] });
    expect(dialog.open).toBe(true);
    expect(dialog.classList.contains('closing')).toBe(false);
    expect(labels()).toEqual(['OK']);
    vi.advanceTimersByTime(1000);
    expect(dialog.open).toBe(true);
    dialog.querySelector<HTMLButtonElement>('.acts button')!.click();
    vi.advanceTimersByTime(NOTICE_CLOSE_MS);
    expect(log).toEqual(['buy', 'ok']);
    expect(document.activeElement).toBe(opener);
  });

  it('shows the coin for the dollar icon and replaces a notice in place', () => {
    notices.show(two([]));
    notices.show({ ...two([]), kind: 'stop', icon: 'dollar' });
    const box = dialog.querySelector('.notice-ic')!;
    expect(box.className).toBe('notice-ic art');
    expect(box.querySelector('span.coin.big img')?.getAttribute('src')).toBe('/icons/coin.svg');
    expect(box.querySelector('svg')).toBeNull();
    expect(dialog.querySelectorAll('.notice-card')).toHaveLength(1);
    dialog.querySelector<HTMLButtonElement>('.acts button')!.click();
    vi.advanceTimersByTime(NOTICE_CLOSE_MS);
    expect(document.activeElement).toBe(opener);
  });

  it('with reduced motion closes at once and never shakes', () => {
    vi.stubGlobal('matchMedia', (q: string) => ({ matches: q === '(prefers-reduced-motion: reduce)' }));
    try {
      const log: string[] = [];
      notices.show(two(log));
      escape();
      expect(shakes).toBe(0);
      dialog.querySelector<HTMLButtonElement>('.acts .primary')!.click();
      expect([log, dialog.open, document.activeElement === opener]).toEqual([['buy'], false, true]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
