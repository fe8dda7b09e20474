// Large page calls through the bridge, each with a small call made right
// after it: a typed array of 256 KiB (about 2.6 MB of JSON, under the limit)
// is answered, and an object of a million members (about 11 MB) is refused
// as too large; the small call is answered both times. Logs "pf-typed STEP {...}".
(async () => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const b = window.__PENNYFOLD__;
  const log = (s, w) => console.log('pf-typed ' + s + ' ' + JSON.stringify(w || {}));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const call = async (name, args) => {
    const t0 = performance.now();
    try {
      const v = await b.invoke(name, args);
      return { ms: Math.round(performance.now() - t0), ok: JSON.stringify(v ?? null).slice(0, 60) };
    } catch (e) {
      return { ms: Math.round(performance.now() - t0), refused: String(e).slice(0, 100) };
    }
  };
  const manyMembers = () => {
    const o = {};
    for (let i = 0; i < 1000000; i++) o[i] = 0;
    return o;
  };
  await sleep(2000);
  log('baseline', await call('update_status'));
  for (const [what, make] of [['typed', () => ({ b: new Uint8Array(256 << 10) })], ['many', () => ({ b: manyMembers() })]]) {
    const args = make();
    const big = call('update_status', args);
    const small = call('update_status');
    log(what, { big: await big, small: await small });
  }
  log('done');
})();
