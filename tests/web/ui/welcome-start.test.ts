// @vitest-environment happy-dom
// The welcome screen at the page's start: opened only in the main window of
// a user with no store, and its end reloads the page.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installSeams } from '../../../web/data/seams';
import { MemoryAccount } from '../../../web/data/memory-account';
import { startWelcome } from '../../../web/features/welcome';

let restore: () => void = () => {};
beforeEach(() => {
  vi.useFakeTimers();
  document.body.className = 'main';
  document.body.innerHTML = '<section id="welcome" class="welcome" hidden></section>';
});
afterEach(() => {
  restore();
  vi.useRealTimers();
});

const section = () => document.getElementById('welcome')!;

describe('the welcome screen at start', () => {
  it('opens in first mode without a store, and its end reloads the page', async () => {
    restore = installSeams({ query: () => new URLSearchParams('') });
    const reload = vi.fn();
    const account = new MemoryAccount(false);
    account.approveAfter = 10;
    const welcome = startWelcome(account, { reload })!;
    expect(welcome.isOpen()).toBe(true);
    expect(section().querySelector('.wl-card')!.getAttribute('data-mode')).toBe('first');
    section().querySelector('[data-act="connect"]')!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await vi.advanceTimersByTimeAsync(10);
    section().querySelector('[data-act="open"]')!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(reload).toHaveBeenCalledTimes(1);
    expect(account.active()).not.toBeNull();
  });

  it('stays closed with a store, and is not built in the small window', () => {
    restore = installSeams({ query: () => new URLSearchParams('') });
    const welcome = startWelcome(new MemoryAccount(true), { reload: () => {} })!;
    expect(welcome.isOpen()).toBe(false);
    expect(section().hidden).toBe(true);
    restore();
    restore = installSeams({ query: () => new URLSearchParams('mini=1') });
    expect(startWelcome(new MemoryAccount(false), { reload: () => {} })).toBeNull();
    expect(section().hidden).toBe(true);
  });
});
