// A day with one store (day_e2e.sh): in the shop, the checks sped up, then
// the first order's arrival told ("order": the counters, its feed row, whether
// a sound started with it); in the small window, the orders it lists.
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
  const count = () => Number(p.text('#s-orders').replace(/[^0-9]/g, ''));
  const before = count();
  const rowsBefore = orderRows('#feed-list .row.k-order').length;
  p.log('live', { orders: before });
  await p.until('an order', () => count() > before && orderRows('#feed-list .row.k-order').length > rowsBefore, 150000);
  const at = Date.now();
  // the ring comes when the shopper reaches the till, a little after the count
  await p.until('the ring', () => p.sounds.some((t) => t >= at - 3000), 20000).catch(() => {});
  await p.sleep(1500);
  p.log('order', {
    sounds: p.sounds.length, before,
    orders: p.text('#s-orders'), revenue: p.text('#s-revenue'), rows: orderRows('#feed-list .row.k-order'),
    rang: p.sounds.some((t) => t >= at - 3000),
  });
}
