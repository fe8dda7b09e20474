// Injected by speed_card_e2e.sh into the app's own pages (test builds,
// PF_WEBVIEW_PROBE). On the welcome screen it connects the stand-in's store
// and opens the shop; in the shop it walks through watching live, paused,
// the low-credit hold and out of credits, logging "pf-probe STEP {...}" with
// what the speed card, the badge and the feed show at each step, then waiting
// for the script's screenshot before it goes on.
(async () => {
  if (!document.body) await new Promise((done) => addEventListener('DOMContentLoaded', done, { once: true }));
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const until = async (what, ok, ms = 90000) => {
    const end = Date.now() + ms;
    while (!ok()) {
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(100);
    }
  };
  const $ = (sel) => document.querySelector(sel);
  const text = (sel) => ($(sel) ? $(sel).textContent.trim() : null);
  const noticeTitle = () => ($('#notice') && $('#notice').open ? text('#notice-title') : null);
  const answer = (label) => Array.from(document.querySelectorAll('#notice .acts button')).find((b) => b.textContent.trim() === label);
  const report = (step) => {
    console.log('pf-probe ' + step + ' ' + JSON.stringify({
      status: text('#status-text'), state: $('#status') && $('#status').getAttribute('data-state'),
      cost: text('#rate-cost'), hint: text('#rate-hint'),
      pause: $('#pause') && { label: $('#pause').getAttribute('aria-label'), disabled: $('#pause').disabled },
      credits: text('#c-left'), word: text('#c-word'), badge: $('#credits') && $('#credits').className,
      rows: document.querySelectorAll('#feed-list .row').length, notice: noticeTitle(),
    }));
  };
  // the script takes its screenshot meanwhile; the window shows a change a few seconds late under Xvfb
  const shot = () => sleep(8000);
  try {
    if (new URLSearchParams(location.search).has('mini')) return;
    // the feed is built under the welcome screen too: only a shown connect button says which page this is
    const welcome = () => $('[data-act="connect"]') && $('[data-act="connect"]').getClientRects().length > 0;
    await until('the welcome screen or the feed', () => welcome() || document.querySelectorAll('#feed-list .row').length > 0);
    if (welcome()) {
      $('[data-act="connect"]').click();
      await until('the connected store', () => $('.wl-card [data-act="open"]'));
      $('.wl-card [data-act="open"]').click();
      return; // the page reloads on the connected store
    }
    await until('three rows while live', () => document.querySelectorAll('#feed-list .row').length >= 3 && text('#status-text') === 'Live');
    // the shop drawn, its loading veil gone (a slow machine may take a while)
    await until('the loading veil to go', () => !$('.loading-veil.on'), 60000).catch(() => {});
    report('live');
    await shot();
    $('#pause').click();
    await until('the pause', () => text('#status-text') === 'Paused');
    report('paused');
    await shot();
    // check every 5 seconds from here on, so the script's steps come quickly
    const rate = $('#rate');
    rate.value = '8';
    rate.dispatchEvent(new Event('input'));
    $('#pause').click();
    console.log('pf-probe resumed {}');
    await until('the low-credit notice', () => noticeTitle() === 'Running low on credits');
    report('low');
    await shot();
    answer('Keep watching').click();
    await until('the out-of-credits notice', () => noticeTitle() === 'You are out of Orvane credits');
    report('out-notice');
    await shot();
    answer('Not now').click();
    await until('the notice to close', () => !noticeTitle());
    report('out');
  } catch (err) {
    report('failed-at');
    console.log('pf-probe failed ' + JSON.stringify({ error: String(err) }));
  }
})();
