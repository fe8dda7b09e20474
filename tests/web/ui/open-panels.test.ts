import { describe, expect, it } from 'vitest';
import { ESCAPE_ORDER, GIVES_WAY, OpenPanels, PANELS, panelRow, type PanelSlot } from '../../../web/ui/open-panels';

describe('the side panels table', () => {
  it('Escape closes in the table order, the floor menu first and the selection last', () => {
    expect(ESCAPE_ORDER).toEqual(['floorMenu', 'stores', 'jobs', 'shopSheet', 'selection']);
  });

  it.each<[PanelSlot, PanelSlot[]]>([
    ['floorMenu', []],
    ['stores', ['selection', 'shopSheet', 'jobs']],
    ['jobs', ['selection', 'shopSheet', 'stores']],
    ['shopSheet', ['selection', 'jobs', 'stores']],
    ['selection', ['shopSheet', 'jobs', 'stores']],
  ])('opening %s closes %j first, in that order', (slot, closes) => {
    expect(GIVES_WAY[slot]).toEqual(closes);
    const panels = new OpenPanels();
    const closed: PanelSlot[] = [];
    for (const { slot: other } of PANELS) panels.join(other, { isOpen: () => true, close: () => void closed.push(other) });
    panels.makeRoom(slot);
    expect(closed).toEqual(closes);
  });

  it.each<[PanelSlot, string | null]>([
    ['floorMenu', 'floor'], ['stores', 'store'], ['jobs', null], ['shopSheet', null], ['selection', null],
  ])('Escape on %s gives the focus back to %s', (slot, back) => {
    expect(panelRow(slot).focusBack).toBe(back);
  });

  it('a side counts as open while any of its panels is, and reaches as far as its open panels do', () => {
    const panels = new OpenPanels();
    const open: Record<string, boolean> = { stores: false, jobs: false, floorMenu: true };
    panels.join('floorMenu', { isOpen: () => open.floorMenu, close: () => {} });
    panels.join('stores', { isOpen: () => open.stores, close: () => {}, reach: () => 348 });
    panels.join('jobs', { isOpen: () => open.jobs, close: () => {} });
    // the floor menu lies on no side
    expect([panels.isOpenOn('left'), panels.isOpenOn('right'), panels.reachOn('left')]).toEqual([false, false, 0]);
    open.stores = true;
    open.jobs = true;
    expect([panels.isOpenOn('left'), panels.isOpenOn('right'), panels.reachOn('left'), panels.reachOn('right')]).toEqual([true, true, 348, 0]);
  });
});
