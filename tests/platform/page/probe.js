// The probe page: exercises the bridge and reports to the shell.
(async () => {
  const pf = window.__PENNYFOLD__;
  if (new URLSearchParams(location.search).get('role') === 'mini') return runMini(pf);
  const results = {};
  const checks = {};
  results.checks = checks;
  const list = document.getElementById('results');
  const note = (name, ok, detail) => {
    checks[name] = { ok, detail };
    const li = document.createElement('li');
    li.className = ok ? 'ok' : 'bad';
    li.textContent = name + (detail === undefined ? '' : ': ' + JSON.stringify(detail));
    list.appendChild(li);
  };
  const rejection = async (p) => { try { await p; return null; } catch (e) { return e; } };
  try {
    if (!sessionStorage.getItem('probe-reloaded')) {
      // First load: leave one call unanswered, then have the shell reload us.
      sessionStorage.setItem('probe-reloaded', '1');
      pf.invoke('hang');
      await pf.invoke('reload_me');
      return;
    }
    note('reloaded', true);
    await pf.event.listen('mini-ready', () => {
      localStorage.setItem('probe-shared', 'from-main');
      pf.event.emit('probe-cross', { from: 'main' });
    });
    let dropped = 'pending';
    pf.invoke('drop').then(() => { dropped = 'resolved'; }, () => { dropped = 'rejected'; });
    note('bridge', !!pf && pf.window.label === 'main', pf && pf.window.label);
    const pong = await pf.invoke('ping', { n: 1, text: '<&>' });
    note('ping', pong.pong === true && pong.args.text === '<&>' && pong.window === 'main');

    const later = await pf.invoke('ping_later', { n: 2 });
    note('ping_later', later.pong === true && later.args.n === 2);

    const missing = await rejection(pf.invoke('no_such_command'));
    note('not_found', typeof missing === 'string' && missing.includes('no_such_command'), missing);

    const failed = await rejection(pf.invoke('fail'));
    note('reject_text', failed === 'failed on purpose: <b>&"\'', failed);

    const heard = new Promise((resolve) => {
      pf.event.listen('probe-event', (e) => resolve(e)).then((un) => { window.__unlisten = un; });
    });
    await new Promise((r) => setTimeout(r, 50));
    await pf.invoke('send_event');
    const ev = await Promise.race([heard, new Promise((r) => setTimeout(() => r(null), 5000))]);
    note('shell_event', !!ev && ev.payload.text === '<b>&"\'\u2028</b>' && ev.windowLabel === 'main', ev && ev.payload);

    let heardSelf;
    const self = new Promise((resolve) => { heardSelf = resolve; });
    await pf.event.listen('probe-self', (e) => heardSelf(e));
    await pf.event.emit('probe-self', { hi: 1 });
    const se = await Promise.race([self, new Promise((r) => setTimeout(() => r(null), 5000))]);
    note('page_event', !!se && se.payload.hi === 1 && se.windowLabel === 'main');

    const refused = await rejection(pf.window.toggleMaximize());
    note('refused_op', typeof refused === 'string' && refused.includes('window:toggle_maximize'), refused);

    note('notification_permission', (await pf.notification.isPermissionGranted()) === true);

    note('dropped_stays_pending', dropped === 'pending', dropped);
    const bar = document.getElementById('bar').getBoundingClientRect();
    results.bar = { x: bar.x, y: bar.y, width: bar.width, height: bar.height, dpr: window.devicePixelRatio };
    const button = document.getElementById('bar-button').getBoundingClientRect();
    results.button = { x: button.x + button.width / 2, y: button.y + button.height / 2 };

    // Without a notification server these fail with the system's text.
    results.notifications = [];
    for (const send of [
      () => pf.notification.sendNotification({ title: 'Order <1>', body: '<b>Sold</b> & more' }),
      () => { new Notification('Constructed', { body: 'a < b' }); return Promise.resolve(null); },
    ]) {
      results.notifications.push(await send().then(() => 'sent', (e) => String(e)));
    }

    localStorage.setItem('probe', 'kept');
    note('local_storage', localStorage.getItem('probe') === 'kept');

    const n = Number(new URLSearchParams(location.search).get('bench') || 0);
    if (n > 0) {
      const times = [];
      const start = performance.now();
      for (let i = 0; i < n; i++) {
        const t0 = performance.now();
        await pf.invoke('ping', { i });
        times.push(performance.now() - t0);
      }
      results.round_trip_mean_ms = (performance.now() - start) / n;
      times.sort((a, b) => a - b);
      results.round_trip_median_ms = times[Math.floor(times.length / 2)];
      results.round_trips = n;
    }
  } catch (e) {
    note('exception', false, String(e));
  }
  const ok = Object.values(checks).every((c) => c.ok);
  document.title = ok ? 'probe ok' : 'probe failed';
  await pf.invoke('report', { ok, results });
  // Left open: ends as abandoned when this page's web process goes.
  pf.invoke('hang');
})();

// The small window: hears the main window's page event and the storage
// change it made, and reports both.
async function runMini(pf) {
  document.title = 'Pennyfold mini';
  let storageSeen = null;
  let done = false;
  window.addEventListener('storage', (e) => { if (e.key === 'probe-shared') storageSeen = e.newValue; });
  await pf.event.listen('probe-cross', async (e) => {
    if (done) return;
    done = true;
    await new Promise((r) => setTimeout(r, 300));
    await pf.invoke('report_mini', {
      label: pf.window.label, payload: e.payload, windowLabel: e.windowLabel,
      stored: localStorage.getItem('probe-shared'), storageEvent: storageSeen,
    });
  });
  while (!done) {
    await pf.invoke('mini_ready');
    await new Promise((r) => setTimeout(r, 500));
  }
}
