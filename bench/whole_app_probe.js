// Injected by whole_app_bench.sh (PF_WEBVIEW_PROBE) into the real app's page
// in self-test mode. "pf-bench drawn {at}": the moment (ms since 1970) the
// loading veil last went, once it has stayed gone 3 s with the shop's canvas
// up. Then the open-window speed is set to every second, its confirmation
// taken, and "pf-bench live {rate}" logged (the memory run goes on from there).
(async () => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const veil = () => document.querySelector('.loading-veil');
  let seen = false;
  let goneAt = 0;
  for (;;) {
    const v = veil();
    const up = !!v && !v.hidden;
    if (up) {
      seen = true;
      goneAt = 0;
    } else if (seen && !goneAt && document.querySelector('#stage canvas')) {
      goneAt = Date.now();
    }
    if (goneAt && Date.now() - goneAt >= 3000) break;
    await sleep(20);
  }
  console.log('pf-bench drawn ' + JSON.stringify({ at: goneAt }));
  const rate = document.querySelector('#rate');
  if (!rate) return;
  rate.value = '9';
  rate.dispatchEvent(new Event('input'));
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    const ok = Array.from(document.querySelectorAll('#notice .acts button')).find((b) => /^Check /.test(b.textContent.trim()));
    if (ok) {
      ok.click();
      break;
    }
    await sleep(100);
  }
  console.log('pf-bench live ' + JSON.stringify({ rate: rate.value }));
})();
