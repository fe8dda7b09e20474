// The first half of every road probe (the e2e script puts it before the
// road's own steps in one file for PF_WEBVIEW_PROBE): small helpers, and on
// the welcome screen the stand-in's store connected and its shop opened.
// The road's part is `road(probe)`, an async function run in the shop
// (probe.mini tells the small window); what it logs is "pf-probe STEP {...}".
// A road that does not judge the frames lets its app draw as a slow machine's
// app remembers to (the lowest render quality, kept in local storage as the
// page keeps it), so the apps drawing beside it keep their share of the cores.
// A road that judges frames says ROAD_JUDGES_FRAMES before this part.
if (typeof ROAD_JUDGES_FRAMES === 'undefined') {
  try {
    if (localStorage.getItem('pevex.quality.v2') === null) {
      localStorage.setItem('pevex.quality.v2', JSON.stringify({ q: 4, at: Date.now() }));
    }
  } catch {
    // a page without storage draws at its own level
  }
}

const probe = (() => {
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const $ = (sel) => document.querySelector(sel);
  const text = (sel) => ($(sel) ? $(sel).textContent.trim() : null);
  const until = async (what, ok, ms = 90000) => {
    const end = Date.now() + ms;
    while (!ok()) {
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(100);
    }
  };
  const log = (step, what) => console.log('pf-probe ' + step + ' ' + JSON.stringify(what || {}));
  const noticeTitle = () => ($('#notice') && $('#notice').open ? text('#notice-title') : null);
  const answer = (label) =>
    Array.from(document.querySelectorAll('#notice .acts button')).find((b) => b.textContent.trim() === label);
  // Sounds started, counted from here on: the times of every part started, and
  // of the rings (the order's coin is the one sound with a noise burst in it).
  const sounds = [];
  const rings = [];
  const isBuffer = (node) => typeof AudioBufferSourceNode !== 'undefined' && node instanceof AudioBufferSourceNode;
  // the buffer source may have a start of its own: each prototype's own start is counted
  for (const name of ['AudioScheduledSourceNode', 'AudioBufferSourceNode']) {
    const proto = globalThis[name] && globalThis[name].prototype;
    if (!proto || !Object.prototype.hasOwnProperty.call(proto, 'start')) continue;
    const start = proto.start;
    proto.start = function (...args) {
      sounds.push(Date.now());
      if (isBuffer(this)) rings.push(Date.now());
      return start.apply(this, args);
    };
  }
  return { sleep, $, text, until, log, noticeTitle, answer, sounds, rings, mini: new URLSearchParams(location.search).has('mini') };
})();

async function openShop() {
  const { $, until } = probe;
  if (!document.body) await new Promise((done) => addEventListener('DOMContentLoaded', done, { once: true }));
  if (probe.mini) return true;
  // the feed is built under the welcome screen too: only a shown connect button says which page this is
  const welcome = () => $('[data-act="connect"]') && $('[data-act="connect"]').getClientRects().length > 0;
  await until('the welcome screen or the feed', () => welcome() || document.querySelectorAll('#feed-list .row').length > 0, 120000);
  if (welcome()) {
    probe.log('welcome');
    $('[data-act="connect"]').click();
    await until('the connected store', () => $('.wl-card [data-act="open"]'));
    $('.wl-card [data-act="open"]').click();
    return false; // the page reloads on the connected store
  }
  // the shop drawn, its loading veil gone (a slow machine may take a while)
  await until('the loading veil to go', () => !$('.loading-veil.on'), 60000).catch(() => {});
  // the day's read-access reminder comes a few seconds after start for a store with write access: put it away first
  // (once told today, as after a reload, it does not come again). It is due whenever the stored account holds a
  // store with write access, and a busy page may bring it late: a modal coming up under the road's first click
  // would take that click, so then it is waited for as long as the page needs.
  const reminder = 'Pennyfold only needs Read access';
  const toldToday = () => Object.keys(localStorage).some((k) => k.startsWith('pevex.write.told.v1.'));
  const writeStore = () => {
    try {
      const record = JSON.parse(localStorage.getItem('pevex.orvane.v1') || 'null');
      return !!record && Object.values(record.levels || {}).includes('write');
    } catch {
      return false;
    }
  };
  const waitedFrom = Date.now();
  await until('the read-access reminder', () => probe.noticeTitle() === reminder || (toldToday() && !probe.noticeTitle()) ||
    (!writeStore() && Date.now() - waitedFrom > 15000), 120000)
    .catch(() => {});
  if (probe.noticeTitle() === reminder) probe.answer('Not now').click();
  await until('the reminder to close', () => probe.noticeTitle() !== reminder, 10000).catch(() => {});
  // a loaded machine may bring the reminder later than that: it is answered whenever it comes
  (async () => {
    while (!toldToday() || probe.noticeTitle() === reminder) {
      if (probe.noticeTitle() === reminder && probe.answer('Not now')) probe.answer('Not now').click();
      await probe.sleep(250);
    }
  })();
  return true;
}

(async () => {
  try {
    if (await openShop()) await road(probe);
  } catch (err) {
    probe.log('failed', { error: String(err), notice: probe.noticeTitle(), status: probe.text('#status-text') });
  }
})();
