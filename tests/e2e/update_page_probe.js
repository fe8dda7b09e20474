// Injected by update_page_e2e.sh into the app's own main page (test builds,
// PF_WEBVIEW_PROBE). Logs "pf-probe card {...}" each time the update card
// changes state, with what it shows, and "pf-probe act {...}" with where its
// action button is once it offers "Restart to update", for the script's click.
(() => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const start = () => {
    const card = document.getElementById('update-card');
    if (!card) return console.log('pf-probe failed no update card');
    const text = (sel) => (card.querySelector(sel) ? card.querySelector(sel).textContent.trim() : null);
    let last = '';
    const report = () => {
      const state = card.hidden ? 'hidden' : card.getAttribute('data-state') || '';
      const act = card.querySelector('.uc-act');
      const shown = {
        state, title: text('.uc-title'), sub: text('.uc-sub'), pct: text('.uc-pct'),
        act: act && !act.hidden ? act.textContent.trim() : null,
      };
      const key = JSON.stringify(shown);
      if (key === last) return;
      last = key;
      console.log('pf-probe card ' + key);
      if (shown.act === 'Restart to update') {
        const r = act.getBoundingClientRect();
        console.log('pf-probe act ' + JSON.stringify({ x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) }));
      }
    };
    new MutationObserver(report).observe(card, { attributes: true, childList: true, subtree: true, characterData: true });
    report();
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
