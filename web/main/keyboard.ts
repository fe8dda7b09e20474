// The main window's own keys: Ctrl or Cmd with "," opens the settings, and
// Escape closes the first open panel, giving the focus back to the button
// that opened it. A notice or the welcome screen owns the keys while open,
// and a key a dialog already took (the notice's or the settings' Escape) is
// not the page's: it would close the panel behind the dialog as well.
import { toDisposable, type Disposable } from '../base/lifecycle';
import { panelRow, type OpenPanels } from '../ui/open-panels';

export interface KeyboardDeps {
  doc: Document;
  panels: OpenPanels;
  /** A notice or the welcome screen is open: the keys are theirs. */
  blocked(): boolean;
  settingsOpen(): boolean;
  openSettings(): void;
}

export function wireKeyboard(d: KeyboardDeps): Disposable {
  const pressed = (e: KeyboardEvent): void => {
    if (e.defaultPrevented || d.blocked()) return;
    if ((e.ctrlKey || e.metaKey) && e.key === ',') {
      e.preventDefault();
      d.openSettings();
      return;
    }
    if (e.key !== 'Escape' || d.settingsOpen()) return;
    const closed = d.panels.closeFirst();
    if (!closed) return;
    e.preventDefault();
    const back = panelRow(closed).focusBack;
    // the focus comes back by the keyboard: its ring shows
    if (back) d.doc.getElementById(back)?.focus({ focusVisible: true });
  };
  d.doc.addEventListener('keydown', pressed);
  return toDisposable(() => d.doc.removeEventListener('keydown', pressed));
}
