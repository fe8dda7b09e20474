// Once a store day, a desktop account whose stores granted write access is
// reminded that reading is all the app needs. A day's reminder that meets
// another notice on screen is spent unseen rather than queued; one due while
// the welcome screen is open waits for the shop (the page reloads into it).
import { seams } from '../data/seams';
import { todayKey } from '../data/stamps';
import type { StoreRecord } from '../data/types';
import type { Notice } from '../ui/notice';
import type { NoticesLike } from './polling';

export const WRITE_TOLD_KEY = 'pevex.write.told.v1';
/** The first reminder waits this long after start; a change of the account waits the second delay. */
export const WRITE_REMINDER_START_MS = 6000;
export const WRITE_REMINDER_CHANGE_MS = 1000;

export function writeReminderNotice(stores: readonly Pick<StoreRecord, 'name'>[], openSettings: () => void): Notice {
  const names = stores.map((s) => s.name).join(', ');
  return {
    kind: 'info',
    icon: 'info',
    title: 'Pennyfold only needs Read access',
    text: `${names} gave this app “Read and write” access in Orvane. Pennyfold never changes your store, so Read is all it needs. You can lower it in Orvane > Settings > MCP > Connections.`,
    actions: [
      { label: 'Open Orvane settings', main: true, run: openSettings },
      { label: 'Not now', run: () => {} },
    ],
  };
}

export interface WriteReminderDeps {
  writeStores(): StoreRecord[];
  /** The welcome screen is open: the reminder waits for the shop rather than break into the connect steps. */
  welcomeOpen(): boolean;
  notices(): NoticesLike | null;
  openSettings(): void;
}

/** Shows (or spends) today's reminder when one is due; answers whether it was due. */
export function remindOfWriteAccess(d: WriteReminderDeps): boolean {
  const stores = d.writeStores();
  if (stores.length === 0 || d.welcomeOpen()) return false;
  const storage = seams().storage;
  const key = `${WRITE_TOLD_KEY}.${todayKey()}`;
  try {
    if (storage.getItem(key) !== null) return false;
    storage.setItem(key, '1');
  } catch {
    // storage refused: remind all the same, as nothing can record it
  }
  const notices = d.notices();
  if (notices && !notices.isOpen()) notices.show(writeReminderNotice(stores, d.openSettings));
  return true;
}
