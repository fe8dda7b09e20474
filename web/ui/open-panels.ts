// The main window's side panels and their one set of rules: the selection
// (and with it the visitor profile), the jobs drawer, the stores drawer, the
// shop sheet and the floor menu. A panel joins its slot while it exists and
// asks for room before it opens; the panels that share its side of the
// window, or would hide it, close first. Escape closes the first open one in
// a fixed order that does not depend on which panel was built first. A slot
// nobody joined counts as closed. Which panels exist, their side and where
// the focus goes back is the one table `PANELS`: a new side panel is a row
// here, its feature (which joins the slot) and its markup.
import { toDisposable, type Disposable } from '../base/lifecycle';

/**
 * The main window's side panels, one row each, in the order Escape closes
 * them: the floor menu first, the selection last. `side` is where the panel
 * lies: the left one is the street's edge (its `reach`), an open right one
 * makes the window busy (the feed folds, the stage shifts); the floor menu is
 * a small menu of the top bar, on no side. `focusBack` is the button that
 * takes the focus when Escape closes the panel (null: none).
 */
export const PANELS = Object.freeze([
  { slot: 'floorMenu', side: null, focusBack: 'floor' },
  { slot: 'stores', side: 'left', focusBack: 'store' },
  { slot: 'jobs', side: 'right', focusBack: null },
  { slot: 'shopSheet', side: 'right', focusBack: null },
  { slot: 'selection', side: 'right', focusBack: null },
] as const satisfies readonly PanelRow[]);

export type PanelSide = 'left' | 'right';

export interface PanelRow {
  readonly slot: string;
  readonly side: PanelSide | null;
  readonly focusBack: string | null;
}

export type PanelSlot = (typeof PANELS)[number]['slot'];

/** The order Escape closes them in. */
export const ESCAPE_ORDER: readonly PanelSlot[] = Object.freeze(PANELS.map((row) => row.slot));

/** The row of the slot. */
export function panelRow(slot: PanelSlot): PanelRow {
  return PANELS.find((row) => row.slot === slot) as PanelRow;
}

/**
 * What closes when a panel opens: a side panel closes every other side panel,
 * the nearest to Escape's end first (selecting a shopper, in the shop or
 * through a feed row, closes the three sheets so the profile shows; each sheet
 * or drawer selects nothing and closes the other two). The floor menu closes
 * nothing (the store button closes it).
 */
export const GIVES_WAY: Readonly<Record<PanelSlot, readonly PanelSlot[]>> = Object.freeze(
  Object.fromEntries(PANELS.map(({ slot, side }) => [
    slot,
    Object.freeze(side ? PANELS.filter((other) => other.side && other.slot !== slot).map((other) => other.slot).reverse() : []),
  ])) as Record<PanelSlot, readonly PanelSlot[]>,
);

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

  /** Whether any panel on the side is open. */
  isOpenOn(side: PanelSide): boolean {
    return PANELS.some((row) => row.side === side && this.isOpen(row.slot));
  }

  /** How far the open panels on the side reach from the window's left edge (0 when all are closed). */
  reachOn(side: PanelSide): number {
    return Math.max(0, ...PANELS.filter((row) => row.side === side).map((row) => this.reach(row.slot)));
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
