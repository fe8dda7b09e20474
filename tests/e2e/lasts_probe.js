// What lasts (lasts_e2e.sh, lasts_shop_e2e.sh): what the user does on the
// first start, told as "set", and what the next start shows, told as "again",
// to be compared. LASTS_PART (put first by the script) picks the road:
// - "settings": the open-window speed set on the speed card, switches and
//   sliders of the settings dialog changed, and the first order's stamps
//   ("shop" asks the script for an order; "stamped" once it is paid);
// - "shop": the first order's stamps as above, then the brand rug bought
//   with stamps in the shop sheet and placed, then in arrange mode a fixed
//   piece dragged to a new place by the pointer ("drag" tells where from and
//   to). "set" tells the points it looked at; the next
//   start looks at the same (LASTS_LOOK, put first by the script).
const PART = typeof LASTS_PART === 'string' ? LASTS_PART : 'settings';
const RUG = 'rug-rings';
const RUG_NAME = 'Brand rug';
const RUG_PRICE = 10;
const FIXED_NOTE = 'It can be moved and turned, but not removed.';
// the settings dialog's controls changed, by tab: switches flipped and sliders set
const SWITCHES = { shoppers: ['hideDetails'], notifications: ['notifyOn.leave'], sounds: ['sounds.bye'], look: ['dayNight'] };
const SLIDERS = { speed: { rateHidden: '4' }, shoppers: { maxShoppers: '12' }, sounds: { volume: '35' }, assistant: { jobAfter: '9' } };
// the canvas is looked at on grids of this many pixels
const COARSE = 48;
const FINE = 20;

async function road(p) {
  if (p.mini) return;
  const { $ } = p;
  const began = Date.now();
  const took = () => Math.round((Date.now() - began) / 1000);
  const kept = () => {
    const all = {};
    for (let i = 0; i < localStorage.length; i++) all[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
    return all;
  };
  const keptUnder = (prefix) => {
    const key = Object.keys(kept()).find((k) => k.startsWith(prefix));
    return key ? JSON.parse(localStorage.getItem(key)) : null;
  };
  const wallet = () => keptUnder('pevex.stamps.v1.') || { balance: 0, paid: {}, log: [] };
  const layout = () => keptUnder('pevex.layout.v3.') || { pieces: [], added: [] };
  const owned = () => keptUnder('pevex.bought.v1.') || [];
  // the stamps badge settled on the wallet's balance
  const stampsSettled = () => p.until('the stamps count', () => p.text('#st-left') === String(wallet().balance), 20000);

  // ---- the settings dialog
  const settingsOpen = async () => {
    if (!($('#settings') && $('#settings').open)) $('#open-settings').click();
    await p.until('the settings', () => $('#settings') && $('#settings').open && $('#settings [data-tab="speed"]'));
  };
  const tab = (key) => $(`#settings [data-tab="${key}"]`).click();
  // what the dialog's controls show: every switch and every slider
  const dialogShows = async () => {
    await settingsOpen();
    const shown = {};
    for (const sw of document.querySelectorAll('#settings [data-toggle]')) shown[sw.dataset.toggle] = sw.getAttribute('aria-checked');
    for (const r of document.querySelectorAll('#settings input[data-range]')) shown[r.dataset.range] = r.value;
    $('#settings').close();
    await p.until('the settings to close', () => !$('#settings').open);
    return shown;
  };

  // ---- arrange mode, and what the pointer finds in the shop
  const canvas = () => $('#stage canvas');
  const arranging = async (on) => {
    const now = () => $('#arrange').getAttribute('aria-pressed') === 'true';
    if (now() !== on) $('#arrange').click();
    await p.until('arrange mode ' + on, () => now() === on && $('#arrange-bar').hidden === !on);
  };
  // what the thing tip names at a point of the canvas, as a pointer moving there finds it
  const nameAt = (x, y) => {
    canvas().dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y, bubbles: true, pointerId: 9 }));
    const t = document.querySelector('.thing-tip');
    if (!t || !t.classList.contains('on')) return null;
    return { name: t.querySelector('b').textContent, note: t.querySelector('span').textContent };
  };
  // The names at each of the points, in arrange mode: the cells where each thing is seen, and
  // which are fixed pieces. The scene draws a frame whenever the pointer comes onto another
  // thing, a second or more each on a busy machine without a graphics card; those frames are
  // never looked at, so while looking they are left undrawn.
  const scan = async (points) => {
    await arranging(true);
    const gl = canvas().getContext('webgl2') || canvas().getContext('webgl');
    const proto = gl ? Object.getPrototypeOf(gl) : {};
    const draws = ['drawElements', 'drawArrays', 'drawElementsInstanced', 'drawArraysInstanced'].filter((f) => proto[f]);
    const real = draws.map((f) => proto[f]);
    const cells = {};
    const fixed = new Set();
    try {
      draws.forEach((f) => (proto[f] = () => {}));
      for (const [i, [x, y]] of points.entries()) {
        const at = nameAt(x, y);
        if (at) {
          (cells[at.name] = cells[at.name] || []).push([x, y]);
          if (at.note.endsWith(FIXED_NOTE)) fixed.add(at.name);
        }
        if (i % 25 === 24) await p.sleep(0);
      }
    } finally {
      draws.forEach((f, i) => (proto[f] = real[i]));
      canvas().dispatchEvent(new PointerEvent('pointerleave', { bubbles: false }));
    }
    return { cells, fixed: [...fixed] };
  };
  // the points of a grid of step pixels over a box [left, top, right, bottom], held in the canvas
  const grid = (box, step) => {
    const r = canvas().getBoundingClientRect();
    const [left, top, right, bottom] = [Math.max(box[0], r.left), Math.max(box[1], r.top), Math.min(box[2], r.right), Math.min(box[3], r.bottom)];
    const points = [];
    for (let y = top + step / 2; y < bottom; y += step) for (let x = left + step / 2; x < right; x += step) points.push([Math.round(x), Math.round(y)]);
    return points;
  };
  const boxOf = (cells, margin) => [
    Math.min(...cells.map(([x]) => x)) - margin, Math.min(...cells.map(([, y]) => y)) - margin,
    Math.max(...cells.map(([x]) => x)) + margin, Math.max(...cells.map(([, y]) => y)) + margin,
  ];
  const middle = (cells) => cells.reduce((m, [x, y]) => [m[0] + x / cells.length, m[1] + y / cells.length], [0, 0]);

  // the day's first order paid its stamp (the first read may bring it; else the script puts one in)
  const firstOrderStamps = async () => {
    const paidOrder = () => Object.keys(wallet().paid).some((k) => k.startsWith('first_order:'));
    p.log('shop', { balance: wallet().balance });
    await p.until('the first order of the day paid', paidOrder, 150000);
    await p.sleep(1500);
    await stampsSettled();
    const w = wallet();
    p.log('stamped', { balance: w.balance, shown: p.text('#st-left'), earned: w.log.map((e) => [e.kind, e.stamps]) });
  };

  await p.until('live', () => p.text('#status-text') === 'Live');

  if (PART === 'settings') {
    const shows = async () => ({
      rate: $('#rate').value,
      dialog: await dialogShows(),
      settings: JSON.parse(localStorage.getItem('lumisk-pevex.settings.v1') || 'null'),
      stampsShown: p.text('#st-left'),
      wallet: wallet(),
      storage: kept(),
    });
    if ($('#rate').value === '6') {
      // the next start: its start rewards are in (a second start pays none)
      await p.sleep(4000);
      await stampsSettled();
      p.log('again', Object.assign(await shows(), { took: took() }));
      return;
    }
    const rate = $('#rate');
    rate.value = '6';
    rate.dispatchEvent(new Event('input'));
    rate.dispatchEvent(new Event('change'));
    await settingsOpen();
    for (const [key, sliders] of Object.entries(SLIDERS)) {
      tab(key);
      for (const [name, value] of Object.entries(sliders)) {
        const r = $(`#settings input[data-range="${name}"]`);
        r.value = value;
        r.dispatchEvent(new Event('input', { bubbles: true }));
        r.dispatchEvent(new Event('change', { bubbles: true }));
      }
    }
    for (const [key, names] of Object.entries(SWITCHES)) {
      tab(key);
      for (const name of names) $(`#settings [data-toggle="${name}"]`).click();
    }
    $('#settings').close();
    await firstOrderStamps();
    p.log('set', Object.assign(await shows(), { took: took() }));
    return;
  }

  // the shop's part: what the shop shows and keeps, looking at the points LOOK
  const row = `#accessories li.acc[data-id="${RUG}"]`;
  const sheet = async (open) => {
    if ($('#accessories').classList.contains('open') !== open) $(open ? '#open-shop' : '#accessories .acc-close').click();
    await p.until('the shop sheet ' + open, () => $('#accessories').classList.contains('open') === open && (!open || $(`${row} .acc-pick`)));
  };
  const shows = async (look) => {
    const seen = await scan(look);
    await arranging(false);
    await sheet(true);
    const chip = p.text(`${row} .acc-price`);
    const sheetStamps = p.text('#accessories .acc-stamps');
    await sheet(false);
    return {
      seen: seen.cells, chip, sheetStamps,
      stampsShown: p.text('#st-left'),
      wallet: wallet(),
      owned: owned(),
      layout: layout(),
      took: took(),
    };
  };
  if (owned().includes(RUG)) {
    await p.sleep(4000);
    await stampsSettled();
    p.log('again', await shows(typeof LASTS_LOOK === 'object' ? LASTS_LOOK : []));
    return;
  }
  // 1. the rug bought with stamps from the shop sheet, and placed (the day's
  // first stamps paid before, so that none come in between)
  await firstOrderStamps();
  if (wallet().balance < RUG_PRICE) throw new Error('too few stamps for the rug: ' + wallet().balance);
  await sheet(true);
  $(`${row} .acc-pick`).click();
  await p.until('the question to buy', () => $(`${row} [data-do="buy"]`));
  $(`${row} [data-do="buy"]`).click();
  const placed = () => layout().added.some(([, id]) => id === RUG);
  await p.until('the rug placed', () => placed() && p.text('#arrange-name') === RUG_NAME, 60000);
  await sheet(false);
  await p.sleep(1500); // the landing bounce
  await stampsSettled();
  p.log('bought', { took: took() });

  // 2. a fixed piece dragged by the pointer, towards the middle of the shop onto a free point:
  // the shop looked at coarsely (the top bar and the feed's rail left out), then the piece finely
  const r = canvas().getBoundingClientRect();
  const coarse = await scan(grid([r.left + 300, r.top + 90, r.right, r.bottom], COARSE));
  const name = coarse.fixed.filter((n) => coarse.cells[n].length >= 2).sort((a, b) => coarse.cells[b].length - coarse.cells[a].length)[0];
  if (!name) throw new Error('no fixed piece found: ' + JSON.stringify(coarse.cells));
  if (!coarse.cells[RUG_NAME]) throw new Error('the rug is not in the shop: ' + JSON.stringify(Object.keys(coarse.cells)));
  const before = (await scan(grid(boxOf(coarse.cells[name], COARSE), FINE))).cells[name] || [];
  const key = ([x, y]) => x + ',' + y;
  const mine = new Set(before.map(key));
  // a point inside the piece (its four neighbours on it too), nearest its middle
  const [mx, my] = middle(before);
  const inner = before
    .filter(([x, y]) => [[FINE, 0], [-FINE, 0], [0, FINE], [0, -FINE]].every(([dx, dy]) => mine.has(key([x + dx, y + dy]))))
    .sort((a, b) => Math.hypot(a[0] - mx, a[1] - my) - Math.hypot(b[0] - mx, b[1] - my));
  if (!inner.length && !before.length) throw new Error('the ' + name + ' is not where it was seen');
  const [cx, cy] = middle(Object.values(coarse.cells).flat());
  const near = (at) => Object.values(coarse.cells).flat().some(([x, y]) => Math.abs(x - at[0]) <= COARSE / 2 && Math.abs(y - at[1]) <= COARSE / 2);
  const laid = JSON.stringify(layout().pieces);
  // the pointer pressed on the piece (where a press picks something else, such as a rug
  // under it, let go at once and pressed elsewhere on it), moved in steps and let go
  const press = (type, [x, y]) => canvas().dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, bubbles: true, pointerId: 9, buttons: type === 'pointerup' ? 0 : 1 }));
  let from = null;
  for (const at of [...inner, ...before].slice(0, 12)) {
    press('pointermove', at);
    press('pointerdown', at);
    await p.sleep(100);
    if (p.text('#arrange-name') === name) {
      from = at;
      break;
    }
    press('pointerup', at);
    await p.sleep(100);
  }
  if (!from) throw new Error('no press picks the ' + name + ': ' + p.text('#arrange-name'));
  const len = Math.hypot(cx - from[0], cy - from[1]) || 1;
  const to = [120, 150, 90, 180, 210]
    .map((d) => [Math.round(from[0] + ((cx - from[0]) / len) * d), Math.round(from[1] + ((cy - from[1]) / len) * d)])
    .find((at) => !near(at)) || [Math.round(cx), Math.round(cy)];
  p.log('drag', { name, from, to, took: took() });
  for (let i = 1; i <= 12; i++) {
    press('pointermove', [from[0] + ((to[0] - from[0]) * i) / 12, from[1] + ((to[1] - from[1]) * i) / 12]);
    await p.sleep(50);
  }
  press('pointerup', to);
  await p.until('the piece moved', () => JSON.stringify(layout().pieces) !== laid, 30000);
  await p.until('the pointer let go', () => canvas().style.cursor !== 'grabbing', 30000);
  await p.sleep(1000);
  // where to look from now on: around the piece, where it was and where it went, and around the rug
  const went = before.map(([x, y]) => [x + to[0] - from[0], y + to[1] - from[1]]);
  const look = [...grid(boxOf([...before, ...went], 2 * FINE), FINE), ...grid(boxOf(coarse.cells[RUG_NAME], COARSE), FINE)];
  p.log('set', Object.assign(await shows(look), { moved: name, movedFrom: before, look }));
}
