// What lasts (lasts_e2e.sh): on the first start in the shop, two settings are
// changed (the open-window speed to every 30 s, the sound off) and "set" tells
// them with what the page keeps in its storage; on the next start "again"
// tells the same, to be compared.
async function road(p) {
  if (p.mini) return;
  const kept = () => {
    const all = {};
    for (let i = 0; i < localStorage.length; i++) all[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
    return all;
  };
  const shown = () => ({
    rate: p.$('#rate').value, sound: p.$('#sound').getAttribute('aria-pressed'),
    storage: kept(),
  });
  if (p.$('#rate').value === '6') {
    p.log('again', shown());
    return;
  }
  const rate = p.$('#rate');
  rate.value = '6';
  rate.dispatchEvent(new Event('input'));
  rate.dispatchEvent(new Event('change'));
  p.$('#sound').click();
  await p.until('the sound off', () => p.$('#sound').getAttribute('aria-pressed') === 'false', 10000);
  await p.sleep(3000);
  p.log('set', shown());
}
