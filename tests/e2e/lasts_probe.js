// What lasts (lasts_e2e.sh): on the first start in the shop, the open-window
// speed is set to every 30 s on the speed card and the minimized one to every
// 5 minutes in the settings, and "set" tells them with what the page keeps in
// its storage; on the next start "again" tells the same, to be compared.
async function road(p) {
  if (p.mini) return;
  const settings = async () => {
    p.$('#open-settings').click();
    await p.until('the settings', () => p.$('#settings') && p.$('#settings').open && p.$('#settings [data-tab="speed"]'));
    p.$('#settings [data-tab="speed"]').click();
    return p.$('#settings input[data-range="rateHidden"]');
  };
  const kept = () => {
    const all = {};
    for (let i = 0; i < localStorage.length; i++) all[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
    return all;
  };
  await p.until('live', () => p.text('#status-text') === 'Live');
  const hidden = await settings();
  const shown = () => ({ rate: p.$('#rate').value, hidden: p.$('#settings input[data-range="rateHidden"]').value, storage: kept() });
  if (p.$('#rate').value === '6') {
    p.log('again', shown());
    return;
  }
  hidden.value = '4';
  hidden.dispatchEvent(new Event('input', { bubbles: true }));
  hidden.dispatchEvent(new Event('change', { bubbles: true }));
  p.$('#settings').close();
  const rate = p.$('#rate');
  rate.value = '6';
  rate.dispatchEvent(new Event('input'));
  rate.dispatchEvent(new Event('change'));
  await p.sleep(3000);
  await settings();
  p.log('set', shown());
  p.$('#settings').close();
}
