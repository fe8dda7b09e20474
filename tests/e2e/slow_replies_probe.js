// Page calls that the service answers late (the road's stand-in holds every
// tool answer for SLOW_MS): rounds of two tool calls at once, each started
// after a small call and then left alone long enough for the engine to let go
// of its script context before the answers come. In one round the page
// reloads while its two calls are out, so their answers come for a page that
// is gone. Logs "pf-slow STEP {...}"; the round count survives the reload.
(async () => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const ROUNDS = 10;
  const RELOAD_ROUND = 4;
  const b = window.__PENNYFOLD__;
  const log = (s, w) => console.log('pf-slow ' + s + ' ' + JSON.stringify(w || {}));
  const call = async (name, args) => {
    const t0 = Date.now();
    try {
      const v = await b.invoke(name, args);
      return { ms: Date.now() - t0, ok: JSON.stringify(v ?? null).slice(0, 60) };
    } catch (e) {
      return { ms: Date.now() - t0, refused: String(e).slice(0, 100) };
    }
  };
  const tool = () => call('orvane_call', { tool: 'get_live_signals', args: { signals: ['active_sessions'], window_minutes: 5 } });
  let round = Number(sessionStorage.getItem('pf-slow-round') || '0');
  if (round === 0) log('connect', await call('orvane_connect'));
  else log('reloaded', { round });
  for (; round < ROUNDS; round++) {
    sessionStorage.setItem('pf-slow-round', String(round + 1));
    const small = await call('update_status');
    const slow = [tool(), tool()];
    if (round === RELOAD_ROUND) {
      log('reloading', { round, small });
      setTimeout(() => location.reload(), 1000);
      return;
    }
    log('round', { round, small, slow: await Promise.all(slow) });
  }
  log('done');
})();
