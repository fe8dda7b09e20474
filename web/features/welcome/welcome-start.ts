// The welcome screen at start in the main window: without a connected store
// it opens in "first" mode; finishing with a connected store reloads the
// page, which then starts on that store.
import { pickAccount, seams } from '../../data';
import type { Account } from '../../data';
import { byId, openWelcome, type WelcomeAccount, type WelcomeControl } from '../../ui';

export interface WelcomeStart {
  /** Reloads the page; the start-up then runs again on the connected store. */
  reload?: () => void;
}

/** Builds the welcome screen of the main window (null in the small window or without its section). */
export function startWelcome(
  account: Account & WelcomeAccount = pickAccount(),
  options: WelcomeStart = {},
): WelcomeControl | null {
  if (seams().query().has('mini')) return null;
  const section = byId('welcome');
  if (!section) return null;
  const reload = options.reload ?? (() => globalThis.location?.reload());
  const welcome = openWelcome(section, account, { done: () => reload() });
  if (!account.active()) welcome.open('first');
  return welcome;
}
