// Injected by store_switch_bench.sh (with tests/e2e/probe_base.js after it,
// which connects the first store and opens its shop). In the shop: the
// second store is added through the stores drawer, then the other store is
// picked in the drawer SWITCHES times (set by the bench before this file), each page life timing the pick before
// it: "pf-probe bench-switch {n, ms}" from the pick to the other shop drawn,
// its loading veil gone (for 3 s); "pf-probe bench-done {n}" after the last.
const BENCH_KEY = 'pf-bench.switch';

// When this page's loading veil last went, once it was up (0 while it is up or was never seen).
const veilGone = (() => {
  let seen = false;
  let goneAt = 0;
  setInterval(() => {
    const v = document.querySelector('.loading-veil');
    if (v && !v.hidden) {
      seen = true;
      goneAt = 0;
    } else if (seen && !goneAt) {
      goneAt = Date.now();
    }
  }, 10);
  return () => goneAt;
})();

async function road(p) {
  if (p.mini) return;
  const kept = JSON.parse(sessionStorage.getItem(BENCH_KEY) || 'null');
  const pick = (state, click) => {
    const at = Date.now();
    // the old page's last moments, from the pick: the click handled, the unload asked, the page hidden
    const old = {};
    const note = (k) => {
      old[k] = Date.now() - at;
      sessionStorage.setItem(BENCH_KEY, JSON.stringify({ ...state, at, old }));
    };
    addEventListener('beforeunload', () => note('beforeunload'));
    addEventListener('pagehide', () => note('pagehide'));
    note('pick');
    click();
    note('clicked');
  };
  const openDrawer = async () => {
    p.$('#store').click();
    await p.until('the stores drawer', () => p.$('#stores.open .st-card'), 30000);
  };
  if (kept && kept.at) {
    // the switch ended when the veil went, once it stays gone 3 s
    await p.until('the shop drawn', () => veilGone() > 0 && Date.now() - veilGone() >= 3000 && p.$('#stage canvas'), 120000);
    const ms = veilGone() - kept.at;
    if (kept.n > 0) p.log('bench-switch', { n: kept.n, ms });
    // this page's moments and build steps, from the pick (the page's timeline starts at its load)
    const from = performance.timeOrigin - kept.at;
    const round = (e) => [e.name.replace(/^pf:/, ''), Math.round(e.startTime + from), Math.round(e.duration)];
    const pf = (kind) => performance.getEntriesByType(kind).filter((e) => e.name.startsWith('pf:')).map(round);
    // the reload's own steps, from the pick: the old page's unload, the skeleton's fetch, the document read
    const nav = performance.getEntriesByType('navigation')[0];
    const navSteps = nav
      ? ['unloadEventStart', 'unloadEventEnd', 'fetchStart', 'responseStart', 'responseEnd', 'domInteractive', 'domContentLoadedEventEnd']
        .filter((k) => nav[k] > 0).map((k) => [k, Math.round(nav[k] + from)])
      : [];
    for (const [k, v] of Object.entries(kept.old ?? {})) navSteps.push(['old page ' + k, v]);
    navSteps.sort((a, b) => a[1] - b[1]);
    if (kept.n > 0) p.log('bench-switch-timeline', { n: kept.n, ms, load: Math.round(from), nav: navSteps, marks: pf('mark'), spans: pf('measure') });
    if (kept.n >= SWITCHES) {
      sessionStorage.setItem(BENCH_KEY, JSON.stringify({ n: kept.n }));
      p.log('bench-done', { n: kept.n });
      return;
    }
  }
  await p.sleep(2000);
  await openDrawer();
  if (!kept) {
    // the second store, added from the drawer (its page life is not timed)
    p.$('[data-store-add]').click();
    await p.until('the add screen', () => p.$('.wl-card [data-act="connect"]'), 30000);
    p.$('.wl-card [data-act="connect"]').click();
    await p.until('the added store', () => p.$('.wl-card [data-act="open"]'), 300000);
    pick({ n: 0 }, () => p.$('.wl-card [data-act="open"]').click());
    return;
  }
  pick({ n: kept.n + 1 }, () => p.$('#stores .st-card:not(.here) .st-pick').click());
}
