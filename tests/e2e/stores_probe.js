// Several stores (stores_e2e.sh, stores_disconnect_e2e.sh, stores_gone_e2e.sh):
// in the shop the page is only watched, the script does the clicking. Once the
// shop is drawn the checks are set to every 5 s and it logs "shop"; every
// click the page gets is told as "clicked" {x, y, blocked, on}; and whenever one of
// these views changes and has held still for a moment (a sheet sliding in has
// stopped), it logs what it shows, with the middle of each button the script
// may click (window pixels, [x, y]):
// - "drawer": open or not, the street button's line, each card (handle, name,
//   open store, count, label) and the buttons to pick, remove or add;
// - "welcome": open or not, its mode, the actions' text, the buttons by
//   `data-act` and the kinds of shop offered;
// - "street": on or not, the street bar's texts and its back button, and the
//   street's cards (label, count, note, the open store's);
// - "notice": open or not, its title, text, hint and answers.
async function road(p) {
  if (p.mini) return;
  const at = (el) => {
    if (!el || el.getClientRects().length === 0) return null;
    const r = el.getBoundingClientRect();
    return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
  };
  const all = (root, sel) => (root ? Array.from(root.querySelectorAll(sel)) : []);
  const said = (el) => (el ? el.textContent.replace(/\s+/g, ' ').trim() : '');
  // checks every 5 s, so the open store's reads come soon after each reload
  const rate = p.$('#rate');
  if (rate && rate.value !== '8') {
    rate.value = '8';
    rate.dispatchEvent(new Event('input'));
    rate.dispatchEvent(new Event('change'));
  }
  // every click the page gets, for a road that waits on one in vain; "blocked" when it fell on
  // the modal notice's backdrop (a notice that came up just then), so nothing under it had it
  addEventListener('click', (e) => {
    const t = e.target instanceof Element ? e.target : null;
    const notice = p.$('#notice');
    const blocked = !!notice && notice.open && !!t && !t.closest('.notice-card');
    p.log('clicked', { x: e.clientX, y: e.clientY, blocked, on: t ? t.tagName.toLowerCase() + (t.id ? '#' + t.id : '') + (t.className && typeof t.className === 'string' ? '.' + t.className.split(' ')[0] : '') : '' });
  }, true);
  p.log('shop', { name: p.text('#store-name'), store: at(p.$('#store')) });

  const views = {
    drawer() {
      const d = p.$('#stores');
      const open = !!d && d.classList.contains('open');
      if (!open) return { open };
      const cards = all(d, '.st-card').map((c) => {
        const pick = c.querySelector('.st-pick');
        return {
          handle: pick.dataset.store, name: said(c.querySelector('.st-name b')), here: c.classList.contains('here'),
          count: said(c.querySelector('.st-now')), label: pick.getAttribute('aria-label'),
          pick: at(pick), remove: at(c.querySelector('.st-x')),
        };
      });
      const street = d.querySelector('.st-street');
      return { open, line: said(street && street.querySelector('small')), street: at(street), add: at(d.querySelector('.st-add')), cards };
    },
    welcome() {
      const w = p.$('#welcome');
      const card = w && !w.hidden ? w.querySelector('.wl-card') : null;
      if (!card) return { open: false };
      const acts = {};
      for (const b of all(card, '[data-act]')) acts[b.dataset.act] = { at: at(b), text: said(b), disabled: !!b.disabled };
      const types = all(card, '.wl-type').map((t) => ({ type: t.dataset.type, at: at(t), checked: t.getAttribute('aria-checked') === 'true' }));
      return { open: true, mode: card.dataset.mode, text: said(card.querySelector('.wl-actions') || card), acts, types };
    },
    street() {
      const bar = p.$('#street-bar');
      const on = !!bar && !bar.hidden && document.body.classList.contains('on-street');
      if (!on) return { on };
      const lots = all(document, '.lot:not([hidden]) .lot-in').filter((b) => b.closest('.lot:not(.add)')).map((b) => ({
        label: b.getAttribute('aria-label'), n: said(b.querySelector('.lot-n')), note: said(b.querySelector('.lot-note')),
        here: b.getAttribute('aria-current') === 'true',
      }));
      return { on, bar: said(bar.querySelector('.street-tx')), back: said(p.$('#street-back')), backAt: at(p.$('#street-back')), lots };
    },
    notice() {
      const open = p.noticeTitle() !== null;
      if (!open) return { open };
      const answers = {};
      for (const b of all(p.$('#notice'), '.acts button')) answers[said(b)] = at(b);
      return { open, title: p.noticeTitle(), text: said(p.$('#notice-text')), answers, hint: said(p.$('#notice .notice-hint')) };
    },
  };
  const told = {};
  const last = {};
  for (;;) {
    for (const [name, look] of Object.entries(views)) {
      const now = JSON.stringify(look());
      // told once it looked the same twice in a row, 250 ms apart
      if (now === last[name] && now !== told[name]) {
        told[name] = now;
        console.log('pf-probe ' + name + ' ' + now);
      }
      last[name] = now;
    }
    await p.sleep(250);
  }
}
