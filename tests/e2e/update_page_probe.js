// Injected by update_page_e2e.sh into the app's own main page (test builds,
// PF_WEBVIEW_PROBE). Logs "pf-probe card {...}" each time the update card
// changes state, with what it shows, and "pf-probe act {...}" with where its
// action button is once it offers "Restart to update", for the script's click;
// "pf-probe notice {...}" with the open notice's title and where its buttons are.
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
      if (shown.act === 'Restart to update') console.log('pf-probe act ' + JSON.stringify(centre(act)));
    };
    const centre = (el) => {
      const r = el.getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
    };
    const notice = document.getElementById('notice');
    let lastNotice = '';
    const reportNotice = () => {
      const open = notice && notice.open;
      const shown = open ? {
        title: (document.getElementById('notice-title') || {}).textContent,
        buttons: Object.fromEntries(Array.from(notice.querySelectorAll('.acts button')).map((b) => [b.textContent.trim(), centre(b)])),
      } : { title: null };
      const key = JSON.stringify(shown);
      if (key !== lastNotice) console.log('pf-probe notice ' + key);
      lastNotice = key;
    };
    // once more after the dialog's opening movement, so the last positions are where the buttons rest
    if (notice) new MutationObserver(() => { reportNotice(); setTimeout(reportNotice, 800); }).observe(notice, { attributes: true, childList: true, subtree: true });
    addEventListener('click', (e) => console.log('pf-probe click ' + JSON.stringify({ x: e.clientX, y: e.clientY, on: e.target && e.target.textContent ? e.target.textContent.trim().slice(0, 30) : '' })), true);
    new MutationObserver(report).observe(card, { attributes: true, childList: true, subtree: true, characterData: true });
    report();
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
