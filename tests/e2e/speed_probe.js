// Speed (speed_e2e.sh): in the settings' speed tab, the open-window speed set
// to every 10 s and the minimized speed to every 30 s, the dialog closed, and
// "set" told with what the dialog shows.
async function road(p) {
  if (p.mini) return;
  await p.until('live', () => p.text('#status-text') === 'Live');
  p.$('#open-settings').click();
  await p.until('the settings', () => p.$('#settings') && p.$('#settings').open && p.$('#settings [data-tab="speed"]'));
  p.$('#settings [data-tab="speed"]').click();
  const set = (key, value) => {
    const range = p.$(`#settings input[data-range="${key}"]`);
    range.value = value;
    range.dispatchEvent(new Event('input', { bubbles: true }));
    range.dispatchEvent(new Event('change', { bubbles: true }));
  };
  set('rateOpen', '7');
  set('rateHidden', '6');
  await p.sleep(1000);
  const every = (key) => p.text(`#settings [data-rate="${key}"] [data-every]`);
  const shown = { open: every('rateOpen'), hidden: every('rateHidden'), notice: p.noticeTitle() };
  p.$('#settings').close();
  await p.sleep(500);
  p.log('set', { ...shown, main: p.$('#rate').value, status: p.text('#status-text') });
}
