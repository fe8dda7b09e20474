// The main window's panels that Escape closes, one at a time, in a fixed
// order that does not depend on which panel was built first. A panel joins
// its slot while it exists; a slot nobody joined counts as closed.
import { toDisposable, type Disposable } from '../base/lifecycle';

/** The order Escape closes them in: the floor menu first, the selection last. */
export const ESCAPE_ORDER = Object.freeze(['floorMenu', 'stores', 'jobs', 'shopSheet', 'selection'] as const);

export type PanelSlot = (typeof ESCAPE_ORDER)[number];

export interface ClosablePanel {
  isOpen(): boolean;
  close(): void;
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

  /** Closes the panel in the slot when it is open (a panel making room for another). */
  close(slot: PanelSlot): void {
    const panel = this.slots.get(slot);
    if (panel?.isOpen()) panel.close();
  }

  /** How many slots are taken (lifetime checks). */
  get size(): number {
    return this.slots.size;
  }
}
