// The shop sheet and the stamps toast (sheet_e2e.sh). From the page's start a
// watcher notes every stamps toast as it comes and goes (the toast lasts a few
// seconds only): its text, the wallet entries it stands for, and whether it
// really left the screen when hidden. "order-toast" is told the moment a toast
// for an order's stamp shows. In the shop the sheet is opened at once (its
// pictures are slow to render); once the order's toast has come and gone,
// every picture is in and the stamps are quiet, the cheapest piece the stamps
// pay for is bought, and "sheet" tells every row's chip and label, the
// purchase and the toasts seen; the sheet stays open a while for the picture.
const sheetToasts = (() => {
  const seen = [];
  if (new URLSearchParams(location.search).has('mini')) return seen;
  const log = (step, what) => console.log('pf-probe ' + step + ' ' + JSON.stringify(what || {}));
  // the wallet's earned entries, oldest first (its log keeps the newest first)
  const entries = () => {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (!key.startsWith('pevex.stamps.v1.')) continue;
      try {
        return (JSON.parse(localStorage.getItem(key)).log || []).slice().reverse();
      } catch (err) {
        return [];
      }
    }
    return [];
  };
  let current = null;
  let taken = 0; // how many entries earlier toasts stood for
  const shown = (el) => !el.hidden;
  const note = (el) => {
    if (shown(el) && el.innerHTML !== '' && (!current || current.html !== el.innerHTML || current.hiddenAt)) {
      if (current && !current.hiddenAt) current.replacedAt = Date.now();
      const all = entries();
      current = {
        html: el.innerHTML,
        at: Date.now(),
        total: el.querySelector('b') ? el.querySelector('b').textContent.trim() : '',
        label: el.querySelector('small') ? el.querySelector('small').textContent.trim() : '',
        entries: all.slice(taken).map((e) => ({ kind: e.kind, stamps: e.stamps, detail: e.detail || '' })),
        display: getComputedStyle(el).display,
        right: Math.round(el.getBoundingClientRect().right),
        sheetLeft: document.getElementById('accessories') && document.getElementById('accessories').classList.contains('open')
          ? Math.round(document.getElementById('accessories').getBoundingClientRect().left) : null,
      };
      taken = all.length;
      seen.push(current);
      // told once it has dropped in and been drawn, for the screenshot
      if (current.entries.some((e) => e.kind === 'first_order')) {
        const told = current;
        Promise.all(el.getAnimations().map((a) => a.finished.catch(() => {})))
          .then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))))
          .then(() => log('order-toast', { ...told, html: undefined, stillShown: !el.hidden && told === current }));
      }
    } else if (!shown(el) && current && !current.hiddenAt) {
      current.hiddenAt = Date.now();
      current.lasted = current.hiddenAt - current.at;
      current.hiddenDisplay = getComputedStyle(el).display;
      current.hiddenBoxes = el.getClientRects().length;
    }
  };
  const start = () => {
    const el = document.getElementById('stamp-toast');
    if (!el) return;
    new MutationObserver(() => note(el)).observe(el, { attributes: true, attributeFilter: ['hidden'], childList: true });
  };
  if (document.getElementById('stamp-toast')) start();
  else addEventListener('DOMContentLoaded', start, { once: true });
  return seen;
})();

async function road(p) {
  if (p.mini) return;
  await p.until('live', () => p.text('#status-text') === 'Live');
  const balance = () => Number((p.text('#st-left') || '').replace(/[^0-9]/g, ''));
  p.log('live', { stamps: balance(), toasts: sheetToasts.length });
  // the sheet opens at once: its pictures are slow to render, and fill only while it is open
  const sheet = p.$('#accessories');
  p.$('#open-shop').click();
  await p.until('the sheet to open', () => sheet.classList.contains('open') && sheet.querySelector('li.acc'), 30000);
  const opened = Date.now();
  const pictures = () => Array.from(sheet.querySelectorAll('.acc-art img'));
  const pictureIn = (img) => !img.hidden && img.complete && img.naturalWidth > 0;
  // an order's stamp shown (the script puts an order in when none came soon)
  const orderToast = () => sheetToasts.find((t) => t.entries.some((e) => e.kind === 'first_order'));
  await p.until('a toast for an order', orderToast, 150000);
  await p.until('that toast to go', () => orderToast().hiddenAt || orderToast().replacedAt, 30000);
  await p.until('every picture', () => pictures().every(pictureIn), 240000);
  const picturesIn = Date.now() - opened;
  // quiet: no toast up and the stamps count unchanged for 3 s
  let last = -1;
  let since = Date.now();
  await p.until('the stamps to settle', () => {
    const now = balance();
    if (now !== last || !p.$('#stamp-toast').hidden) {
      last = now;
      since = Date.now();
    }
    return Date.now() - since >= 3000;
  }, 60000);

  const stampsShown = () => Number(sheet.querySelector('.acc-stamps').textContent.replace(/[^0-9]/g, ''));
  const chipOf = (li) => li.querySelector('.acc-price');
  const priceOf = (li) => Number((chipOf(li).textContent.match(/^([0-9,]+) stamps?/) || [0, '0'])[1].replace(/,/g, ''));
  // the cheapest piece the stamps pay for: a plain price chip, not short
  const affordable = Array.from(sheet.querySelectorAll('li.acc:not(.build):not(.short)'))
    .filter((li) => chipOf(li).className === 'acc-price' && priceOf(li) > 0)
    .sort((a, b) => priceOf(a) - priceOf(b))[0];
  let bought = null;
  if (affordable) {
    const before = stampsShown();
    const price = priceOf(affordable);
    affordable.querySelector('.acc-pick').click();
    await p.until('the buy question', () => affordable.querySelector('.acc-ask [data-do="buy"]'), 10000);
    const question = affordable.querySelector('.acc-ask').getAttribute('aria-label');
    affordable.querySelector('.acc-ask [data-do="buy"]').click();
    await p.until('the piece owned', () => chipOf(affordable).classList.contains('owned'), 10000);
    bought = { id: affordable.dataset.id, price, before, after: stampsShown(), question,
      arranging: !p.$('#arrange-bar').hidden };
  }
  // the bought piece's picture flies into the shop, which is built again with it
  await p.sleep(1500);
  await p.until('the loading veil to go', () => !p.$('.loading-veil.on'), 60000);
  const rows = Array.from(sheet.querySelectorAll('li.acc')).map((li) => ({
    id: li.dataset.id,
    building: li.classList.contains('build'),
    short: li.classList.contains('short'),
    chip: chipOf(li) ? chipOf(li).className.replace('acc-price', '').trim() : '',
    text: chipOf(li) ? chipOf(li).textContent.trim() : '',
    go: chipOf(li) && chipOf(li).querySelector('small') ? chipOf(li).querySelector('small').textContent.trim() : '',
    label: li.querySelector('.acc-pick').getAttribute('aria-label'),
    picture: pictureIn(li.querySelector('.acc-art img')),
  }));
  p.log('sheet', { stamps: stampsShown(), badge: balance(), rows, bought, pictures: pictures().length, picturesIn,
    toasts: sheetToasts.map(({ html, ...t }) => t) });
  // held for the screenshots: the bought row (in view by its focus), the
  // records and milestones (earned rows), and the first row still to go
  await p.sleep(2500);
  const heading = Array.from(sheet.querySelectorAll('.pf-section')).find((h) => h.textContent.startsWith('Records and milestones'));
  if (heading) heading.scrollIntoView({ block: 'start' });
  await p.sleep(500);
  p.log('sheet-earned', {});
  await p.sleep(2500);
  const short = sheet.querySelector('li.acc.short');
  if (short) short.scrollIntoView({ block: 'center' });
  await p.sleep(500);
  p.log('sheet-short', {});
  await p.sleep(2500);
}
