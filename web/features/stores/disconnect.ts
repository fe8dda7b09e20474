// Asking before a store is disconnected. Disconnecting the store the
// connection was made through ends it for every store, so the notice says so.
import { OrvaneAccount } from '../../data/account';
import type { Account } from '../../data/types';
import type { Notice } from '../../ui/notice';

/** The notice that asks; `done` runs once the disconnect ended, whether it worked or not. */
export function disconnectNotice(account: Account, handle: string, done: () => void): Notice | null {
  const stores = account.stores();
  const store = stores.find((s) => s.handle === handle);
  if (!store) return null;
  const others = stores.filter((s) => s.handle !== handle);
  const all = account instanceof OrvaneAccount && account.first() === handle && others.length > 0;
  const names = others.map((s) => s.name).join(', ');
  const text = all
    ? `Pennyfold connected to Orvane through ${store.name}, so disconnecting it ends the app’s connection to Orvane, and ${names} ${others.length === 1 ? 'is' : 'are'} disconnected too. Nothing changes in the stores themselves, and you can connect them again at any time.`
    : 'The app stops watching this store, and Orvane takes it off the app’s connection. Nothing changes in the store itself, and you can connect it again at any time.';
  const go = async () => {
    try {
      await account.disconnect(handle);
    } catch {
      // the reload shows what the account kept
    }
    done();
  };
  return {
    kind: 'warn',
    icon: 'trash',
    title: `Disconnect ${store.name}?`,
    text,
    actions: [
      { label: all ? 'Disconnect all' : 'Disconnect', main: true, run: () => void go() },
      { label: 'Cancel', run: () => {} },
    ],
    // Escape answers as Cancel does
    dismiss: () => {},
    hint: 'Esc cancels',
  };
}
