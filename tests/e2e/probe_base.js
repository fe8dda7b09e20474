// The first half of every road probe (the e2e script puts it before the
// road's own steps in one file for PF_WEBVIEW_PROBE): small helpers, and on
// the welcome screen the stand-in's store connected and its shop opened.
// The road's part is `road(probe)`, an async function run in the shop
// (probe.mini tells the small window); what it logs is "pf-probe STEP {...}".
// A road that does not judge the frames lets its app draw as a slow machine's
// app remembers to (the lowest render quality, kept in local storage as the
// page keeps it), so the apps drawing beside it keep their share of the cores.
// A road that judges frames says ROAD_JUDGES_FRAMES before this part.
// In the shop, for the rest of the road, the notices the page brings up by
// itself (the read-access reminder, the day's report, a fix's follow-up, an
// update prompt) are answered as a user who wants to go on would, each logged
// as "pf-probe answered {title, answer, store}" and, once closed, "pf-probe gone {title}"; a road that looks at one of them
// names its title in ROAD_ASKS_NOTICES before this part, and answers it itself.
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

// The notices that come without the user asking, by their title (a follow-up's title says how the fix went),
// and the answer that puts each away.
const UNASKED_NOTICES = {
  'Pennyfold only needs Read access': 'Not now',
  'While you were away': 'Open my shop',
  'That fix worked': 'Good',
  'That fix is helping': 'Good',
  'That fix has not helped yet': 'Not now',
  'A new version is ready': 'Later',
  'A new version is available': 'Later',
};

function answerNotices() {
  const asked = typeof ROAD_ASKS_NOTICES === 'undefined' ? [] : ROAD_ASKS_NOTICES;
  (async () => {
    let shown = null; // the notice answered, until it has gone
    let at = 0;
    for (;;) {
      const title = probe.noticeTitle();
      const label = title !== null && !asked.includes(title) ? UNASKED_NOTICES[title] : undefined;
      const button = label === undefined ? undefined : probe.answer(label);
      if (title === null && shown !== null) {
        probe.log('gone', { title: shown });
        shown = null;
      }
      // told once a notice; a click a busy page lost is given again a few seconds on (one that
      // lands while the notice closes does nothing)
      if (button && !probe.$('#notice').classList.contains('closing') && (title !== shown || Date.now() - at > 3000)) {
        if (title !== shown) probe.log('answered', { title, answer: label, store: probe.text('#store-name') });
        shown = title;
        at = Date.now();
        button.click();
      }
      await probe.sleep(250);
    }
  })();
}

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
  // the day's read-access reminder comes a few seconds after start for a store with write access: the road waits
  // until it was put away (once told today, as after a reload, it does not come again). It is due whenever the
  // stored account holds a store with write access, and a busy page may bring it late: a modal coming up under the
  // road's first click would take that click, so then it is waited for as long as the page needs. Any other notice
  // that comes later is answered whenever it comes.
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
  answerNotices();
  const waitedFrom = Date.now();
  await until('the read-access reminder', () => (toldToday() && probe.noticeTitle() !== reminder) ||
    (!writeStore() && Date.now() - waitedFrom > 15000), 120000)
    .catch(() => {});
  return true;
}

(async () => {
  try {
    if (await openShop()) await road(probe);
  } catch (err) {
    probe.log('failed', { error: String(err), notice: probe.noticeTitle(), status: probe.text('#status-text') });
  }
})();
