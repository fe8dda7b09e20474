// A day with one store (day_e2e.sh): in the shop, the checks sped up and the
// user's first press in the window awaited ("live" tells where to press; the
// page starts its audio on that press), then the first order's arrival told
// ("order": the counters, its feed row, whether it rang); once the window was
// put away and shown again, the next order's ring ("back"); in the small
// window, the orders it lists.
async function road(p) {
  const orderRows = (sel) => Array.from(document.querySelectorAll(sel)).map((r) => ({
    title: r.querySelector('.row-1') ? r.querySelector('.row-1').textContent.trim() : '',
    amount: r.querySelector('.row-amt') ? r.querySelector('.row-amt').textContent.trim() : '',
  }));
  if (p.mini) {
    // the small window may be made before it is shown: told every 2 s while shown with an order
    for (;;) {
      if (document.visibilityState === 'visible' && orderRows('#m-news .news.k-order').length > 0)
        p.log('mini', { orders: p.text('#m-orders'), revenue: p.text('#m-revenue'), news: orderRows('#m-news .news.k-order') });
      await p.sleep(2000);
    }
  }
  await p.until('live', () => p.text('#status-text') === 'Live');
  // check every 5 s, open or closed, so the orders the script puts in come soon
  const rate = p.$('#rate');
  rate.value = '8';
  rate.dispatchEvent(new Event('input'));
  p.$('#open-settings').click();
  await p.until('the settings', () => p.$('#settings') && p.$('#settings').open && p.$('#settings [data-tab="speed"]'));
  p.$('#settings [data-tab="speed"]').click();
  const hidden = p.$('#settings input[data-range="rateHidden"]');
  hidden.value = '8';
  hidden.dispatchEvent(new Event('input', { bubbles: true }));
  p.$('#settings').close();
  // the first read brings the last minutes, orders among them: the road's order is one more
  await p.sleep(3000);
  let pressed = 0;
  addEventListener('pointerdown', (e) => {
    if (e.isTrusted && !pressed) pressed = Date.now();
  }, true);
  const spot = p.$('#status').getBoundingClientRect();
  p.log('live', { x: Math.round(spot.left + spot.width / 2), y: Math.round(spot.top + spot.height / 2) });
  await p.until('the first press', () => pressed > 0, 60000);
  const count = () => Number(p.text('#s-orders').replace(/[^0-9]/g, ''));
  const before = count();
  // when each new order row came (new rows come on top, the oldest go): a shopper reached the till
  const tills = [];
  new MutationObserver((changes) => {
    for (const c of changes) for (const n of c.addedNodes) if (n.matches && n.matches('.row.k-order')) tills.push(Date.now());
  }).observe(p.$('#feed-list'), { childList: true });
  // the ring starts with the row, in the same turn of the page; a busy page takes a while to tell
  // both (a turn with a software-drawn frame in it lasts seconds), so they may be 3 s apart
  const rang = (since) => tills.some((t) => t >= since && p.rings.some((r) => Math.abs(r - t) < 3000));
  p.log('pressed', { orders: before });
  await p.until('an order', () => count() > before && tills.length > 0, 150000);
  await p.until('the ring', () => rang(0), 10000).catch(() => {});
  await p.sleep(1500);
  p.log('order', {
    sounds: p.sounds.length, rings: p.rings.length, tills: tills.length, before,
    orders: p.text('#s-orders'), revenue: p.text('#s-revenue'), rows: orderRows('#feed-list .row.k-order'),
    rang: rang(0),
  });
  // put away, then shown again: the page's audio was made again without a press, and rings
  await p.until('the window put away', () => document.visibilityState === 'hidden', 120000);
  const hiddenAt = Date.now();
  await p.until('the window shown again', () => document.visibilityState === 'visible', 240000);
  const shownAt = Date.now();
  p.log('shown', { hidden: shownAt - hiddenAt });
  await p.until('an order at the till', () => tills.some((t) => t >= shownAt), 150000);
  await p.until('its ring', () => rang(shownAt), 10000).catch(() => {});
  p.log('back', { hidden: shownAt - hiddenAt, orders: p.text('#s-orders'), rang: rang(shownAt) });
}
