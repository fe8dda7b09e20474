// Injected by main_keys_e2e.sh into the app's own main page (test builds,
// PF_WEBVIEW_PROBE). Logs "pf-probe keys {...}" whenever what the keyboard
// acts on changes: the settings dialog, the welcome screen, the notice, the
// open sheets and drawers, the element with the focus, and where the middles
// of the buttons the script clicks (and of the feed's first row, once it has
// settled) are in the window (CSS pixels).
(() => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const start = () => {
    const el = (id) => document.getElementById(id);
    const open = (id) => (el(id) ? el(id).classList.contains('open') : null);
    const middle = (id) => middleOf(el(id));
    const middleOf = (node) => {
      const r = node ? node.getBoundingClientRect() : null;
      return r && r.width > 0 ? [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)] : null;
    };
    // A row slides in (the feed's rowIn, .36 s) from no height, raised above
    // the list: its box then is not where the row will be clicked. Until the
    // first row has had the time to settle, the last settled middle stands
    // (the new row takes that slot), and once settled it is reported.
    const SETTLE_MS = 500;
    const firstSeen = new WeakMap();
    let rowAt = null;
    const firstRowMiddle = () => {
      const row = document.querySelector('#feed-list .row');
      if (row && !firstSeen.has(row)) {
        firstSeen.set(row, performance.now());
        setTimeout(report, SETTLE_MS);
      }
      // a page busy drawing starts the slide late, so the slide itself must be over too
      const sliding = row && typeof row.getAnimations === 'function' &&
        row.getAnimations().some((a) => a.animationName === 'rowIn' && a.playState !== 'finished');
      if (!row || (performance.now() - firstSeen.get(row) >= SETTLE_MS && !sliding)) rowAt = middleOf(row);
      return rowAt;
    };
    let last = '';
    const report = () => {
      const shown = {
        settings: el('settings') ? el('settings').hasAttribute('open') : null,
        welcome: el('welcome') ? !el('welcome').hidden : null,
        notice: el('notice') && el('notice').hasAttribute('open') ? (el('notice-title') ? el('notice-title').textContent : true) : false,
        stores: open('stores'),
        sheet: open('accessories'),
        jobs: open('jobs'),
        profile: open('profile'),
        focus: document.activeElement ? document.activeElement.id || document.activeElement.tagName : null,
        at: { store: middle('store'), 'open-shop': middle('open-shop'), 'feed-row': firstRowMiddle() },
      };
      const key = JSON.stringify(shown);
      if (key === last) return;
      last = key;
      console.log('pf-probe keys ' + key);
    };
    new MutationObserver(report).observe(document.body, { attributes: true, subtree: true, attributeFilter: ['open', 'class', 'hidden'], childList: true });
    document.addEventListener('focusin', report);
    document.addEventListener('animationend', report, true);
    report();
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
