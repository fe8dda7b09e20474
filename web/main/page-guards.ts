// The page behaves as an app, not a web page: no context menu, and none of
// the browser's reload, view-source, print, save or developer keys.
const PLAIN_KEYS = new Set(['F5', 'F12']);
const CTRL_KEYS = new Set(['r', 'u', 'p', 's']);
const DEV_KEYS = new Set(['i', 'j', 'c']);

/** Whether a key press is one of the browser's own that the page swallows. */
export function isBrowserKey(e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>): boolean {
  if (PLAIN_KEYS.has(e.key)) return true;
  if (!e.ctrlKey && !e.metaKey) return false;
  const k = e.key.toLowerCase();
  if (e.altKey || e.shiftKey) return DEV_KEYS.has(k);
  return CTRL_KEYS.has(k);
}

export function guardPage(doc: Document = document): void {
  doc.addEventListener('contextmenu', (e) => e.preventDefault());
  doc.addEventListener(
    'keydown',
    (e) => {
      if (!isBrowserKey(e)) return;
      e.preventDefault();
      e.stopPropagation();
    },
    true,
  );
}
