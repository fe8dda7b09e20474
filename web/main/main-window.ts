// The rest of the main window, wired once the shop stands: the panels' own
// wiring, the layout, the top bar's buttons, the focus re-read, the
// read-access reminder, the self-test and repeats, usage counting, the
// welcome screen, the keyboard, then the checks and the start rewards. The
// order matters: nothing checks the store before the welcome screen and the
// keyboard are in place, and the start rewards come last.
import { toDisposable, type DisposableStore } from '../base/lifecycle';
import { seams } from '../data/seams';
import { settingsStore } from '../data/settings';
import { countUsage, startUsageCounting } from '../data/usage';
import type { Account, ConnectState } from '../data/types';
import { buyCreditsUrl, openBuyCredits, openLink } from '../ui/links';
import { byId } from '../ui/text';
import type { Controller } from './controller-handles';
import type { InstalledFeatures } from './feature-context';
import { wireKeyboard } from './keyboard';
import { runSelfTest } from './self-test';
import { remindOfWriteAccess, WRITE_REMINDER_CHANGE_MS, WRITE_REMINDER_START_MS } from './write-reminder';

/** How often the main window tells the small window its status and credits again. */
/** The store's details are read again on focus at most this often, the first time this long after load. */
export const FOCUS_REREAD_MS = 600_000;
/** The credit rules wait for the first day tick. */
export const CREDITS_RULES_DELAY_MS = 1000;

/** The welcome screen owns the window while it is open. */
export function welcomeOpen(doc: Document): boolean {
  return doc.getElementById('welcome')?.hidden === false;
}

/** A click on anything marked `data-buy-credits`: a free reset opens the plain settings page, else the suggested pack. */
function wireBuyCredits(c: Controller, doc: Document, own: DisposableStore): void {
  const clicked = (e: Event): void => {
    const target = e.target instanceof doc.defaultView!.Element ? e.target : null;
    const button = target?.closest('[data-buy-credits]');
    if (!button) return;
    if (button.hasAttribute('data-resets-btn')) openLink(buyCreditsUrl());
    else openBuyCredits(c.watching.suggestedPack());
  };
  doc.addEventListener('click', clicked);
  own.add(toDisposable(() => doc.removeEventListener('click', clicked)));
}

/** The layout now and on every window resize. */
function wireLayout(c: Controller, doc: Document, own: DisposableStore): void {
  const lay = (): void => c.requests.layOutWindow();
  lay();
  const win = doc.defaultView;
  win?.addEventListener('resize', lay);
  own.add(toDisposable(() => win?.removeEventListener('resize', lay)));
}

function wireSoundButton(doc: Document, own: DisposableStore): void {
  const button = doc.getElementById('sound');
  if (!button) return;
  const flip = (): void => settingsStore.set({ sound: !settingsStore.get().sound });
  button.addEventListener('click', flip);
  own.add(toDisposable(() => button.removeEventListener('click', flip)));
}

/** With a desktop account and a store, the store's details again on focus, at most every ten minutes. */
function wireFocusReread(c: Controller, own: DisposableStore): void {
  const desktop = c.desktopAccount;
  const store = c.activeStore;
  if (!desktop || !store) return;
  let lastAt = seams().clock.now();
  own.defer(seams().onFocus(() => {
    const now = seams().clock.now();
    if (now - lastAt < FOCUS_REREAD_MS) return;
    lastAt = now;
    void desktop.reread(store.handle).catch(() => {});
  }));
}

function wireWriteReminder(c: Controller, doc: Document, own: DisposableStore): void {
  const desktop = c.desktopAccount;
  if (!desktop) return;
  const remind = (): void => {
    remindOfWriteAccess({
      writeStores: () => desktop.writeStores(),
      welcomeOpen: () => welcomeOpen(doc),
      notices: () => c.notices,
      openSettings: () => openLink(buyCreditsUrl()),
    });
  };
  own.add(seams().schedule.after(WRITE_REMINDER_START_MS, remind));
  let pending: { dispose(): void } | null = null;
  own.defer(desktop.subscribe(() => {
    pending?.dispose();
    pending = seams().schedule.after(WRITE_REMINDER_CHANGE_MS, remind);
  }));
  own.defer(() => pending?.dispose());
}

/** This start and its errors, then the connect step's waiting and connected. */
function wireUsageCounting(account: Account, own: DisposableStore): void {
  startUsageCounting();
  let step: ConnectState['step'] = account.state().step;
  own.defer(account.subscribe(() => {
    const now = account.state().step;
    if (now === step) return;
    step = now;
    if (now === 'waiting') countUsage('connect_started');
    else if (now === 'connected') countUsage('connected');
  }));
}

export function wireMainWindow(c: Controller, own: DisposableStore, features: InstalledFeatures, doc: Document = document): void {
  const { page } = c;
  // the feed is built with its filter as the features install; the buy-credits clicks come next
  wireBuyCredits(c, doc, own);
  // the panels' own buttons: the settings' cog and credits button, the update status and card
  features.run('wirePanels');
  wireLayout(c, doc, own);
  c.watching.bindControls(byId<HTMLInputElement>('rate'), byId('pause'));
  wireSoundButton(doc, own);
  wireFocusReread(c, own);
  wireWriteReminder(c, doc, own);
  void runSelfTest(c);
  wireUsageCounting(c.account, own);
  features.run('welcome');
  own.add(wireKeyboard({
    doc,
    panels: c.panels,
    blocked: () => (c.notices?.isOpen() ?? false) || welcomeOpen(doc),
    settingsOpen: () => doc.getElementById('settings')?.hasAttribute('open') ?? false,
    openSettings: () => c.requests.openSettings(null),
  }));
  // the checks: on every visibility change, the credits, the first check; the credit rules after the first day tick
  c.watching.start();
  own.add(seams().schedule.after(CREDITS_RULES_DELAY_MS, () => c.watching.checkCreditsLeft()));
  if (c.stampsWallet && c.activeStore) features.run('startRewards');
}
