// The small window's status pill: what the shop is (none without a store)
// and how the pill words it.
export type MiniShop = 'none' | 'live' | 'out' | 'paused';

export const MINI_PILL: Readonly<Record<MiniShop, { text: string; tip: string }>> = Object.freeze({
  none: { text: 'Not connected', tip: 'Connect a store to start watching' },
  live: { text: 'Live', tip: 'Your store is being watched right now' },
  out: { text: 'Out of credits', tip: 'Watching has stopped: no credits left' },
  paused: { text: 'Paused', tip: 'Watching is paused in the main window' },
});

/** The shop of a `pevex-status` payload. */
export function miniShopOf(hasStore: boolean, status: unknown): MiniShop {
  if (!hasStore) return 'none';
  return status === 'live' ? 'live' : status === 'out' ? 'out' : 'paused';
}

export function showPill(doc: Document, shop: MiniShop): void {
  doc.body.setAttribute('data-shop', shop);
  const row = MINI_PILL[shop];
  const text = doc.getElementById('m-status-tx');
  if (text) text.textContent = row.text;
  doc.getElementById('m-status')?.setAttribute('data-tip', row.tip);
}
