// The main window's side panels and their one set of rules: the selection
// (and with it the visitor profile), the jobs drawer, the stores drawer, the
// shop sheet and the floor menu. A panel joins its slot while it exists and
// asks for room before it opens; the panels that share its side of the
// window, or would hide it, close first. Escape closes the first open one in
// a fixed order that does not depend on which panel was built first. A slot
// nobody joined counts as closed.
import { toDisposable, type Disposable } from '../base/lifecycle';

/** The order Escape closes them in: the floor menu first, the selection last. */
export const ESCAPE_ORDER = Object.freeze(['floorMenu', 'stores', 'jobs', 'shopSheet', 'selection'] as const);

export type PanelSlot = (typeof ESCAPE_ORDER)[number];

/**
 * What closes when a panel opens. Selecting a shopper (in the shop or through
 * a feed row) closes the three sheets so the profile shows; each sheet or
 * drawer selects nothing and closes the other two. The floor menu is a small
 * menu of the top bar: opening it closes nothing (the store button closes it).
 */
export const GIVES_WAY: Readonly<Record<PanelSlot, readonly PanelSlot[]>> = Object.freeze({
  floorMenu: [],
  stores: ['selection', 'shopSheet', 'jobs'],
  jobs: ['selection', 'shopSheet', 'stores'],
  shopSheet: ['selection', 'jobs', 'stores'],
  selection: ['shopSheet', 'jobs', 'stores'],
});

export interface ClosablePanel {
  isOpen(): boolean;
  close(): void;
  /** How far from the window's left edge the open panel reaches, in px (a panel on the left side). */
  reach?(): number;
}

export class OpenPanels {
  private readonly slots = new Map<PanelSlot, ClosablePanel>();

  /** Takes the slot until the answered disposable gives it back. */
  join(slot: PanelSlot, panel: ClosablePanel): Disposable {
    this.slots.set(slot, panel);
    return toDisposable(() => {
      if (this.slots.get(slot) === panel) this.slots.delete(slot);
    });
  }

  isOpen(slot: PanelSlot): boolean {
    return this.slots.get(slot)?.isOpen() ?? false;
  }

  /** How far the open panel in the slot reaches from the window's left edge (0 when closed). */
  reach(slot: PanelSlot): number {
    const panel = this.slots.get(slot);
    return panel?.isOpen() ? panel.reach?.() ?? 0 : 0;
  }

  /** The panel in the slot is about to open: the panels that give way to it close. */
  makeRoom(slot: PanelSlot): void {
    for (const other of GIVES_WAY[slot]) this.close(other);
  }

  /** Closes the first open panel in the order; answers its slot, or null when all were closed. */
  closeFirst(): PanelSlot | null {
    for (const slot of ESCAPE_ORDER) {
      const panel = this.slots.get(slot);
      if (panel?.isOpen()) {
        panel.close();
        return slot;
      }
    }
    return null;
  }

  /** Closes the panel in the slot when it is open. */
  close(slot: PanelSlot): void {
    const panel = this.slots.get(slot);
    if (panel?.isOpen()) panel.close();
  }

  /** How many slots are taken (lifetime checks). */
  get size(): number {
    return this.slots.size;
  }
}
