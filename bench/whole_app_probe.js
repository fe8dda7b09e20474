// Injected by whole_app_bench.sh (PF_WEBVIEW_PROBE) into the real app's page
// in self-test mode, at the document's end.
// - "pf-bench painted {at, paint}": the first paint after the skeleton was
//   parsed (ms since 1970: the next frame's task), and the engine's own first
//   paint when it reports one.
// - "pf-bench drawn {at, first, fade}": the moment the loading veil last went
//   (hidden, as the page changed it), once it has stayed gone 3 s with the
//   shop's canvas up, when it first went (the first build's first frame: a
//   later build may bring it back), and when its last fade-out began.
// - "pf-bench timeline {origin, marks, spans, frames}": the page's own moments
//   and spans ("pf:" names, ms since the page's start at `origin`), the
//   script's load, and the first ten frame gaps after the veil went.
// Then the open-window speed is set to every second, its confirmation taken,
// and "pf-bench live {rate}" logged (the memory run goes on from there); every
// minute after that "pf-bench memory {...}" reports what the page holds.
(async () => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const log = (what, data) => console.log('pf-bench ' + what + ' ' + JSON.stringify(data));
  requestAnimationFrame(() => setTimeout(() => {
    const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint' || e.name === 'first-paint');
    log('painted', { at: Date.now(), paint: paint ? Math.round(performance.timeOrigin + paint.startTime) : null });
  }, 0));
  const veil = () => document.querySelector('.loading-veil');
  // the moments the card's fade began and it was hidden, as the page changed them (a
  // poll on a page whose frames take seconds would see them seconds late)
  let fadedAt = 0;
  let hiddenAt = 0;
  let watched = null;
  const watch = (v) => {
    if (!v || watched === v) return;
    watched = v;
    new MutationObserver(() => {
      if (!v.classList.contains('on') && !v.hidden) fadedAt ||= Date.now();
      if (v.hidden) hiddenAt = Date.now();
      else hiddenAt = 0;
      if (v.classList.contains('on')) fadedAt = 0;
    }).observe(v, { attributes: true, attributeFilter: ['hidden', 'class'] });
  };
  let seen = false;
  let goneAt = 0;
  let firstGoneAt = 0;
  let fade = 0;
  for (;;) {
    const v = veil();
    watch(v);
    const up = !!v && !v.hidden;
    if (up) {
      seen = true;
      goneAt = 0;
    } else if (seen && !goneAt && document.querySelector('#stage canvas')) {
      goneAt = hiddenAt || Date.now();
      fade = fadedAt || goneAt;
      firstGoneAt ||= goneAt;
    }
    if (goneAt && Date.now() - goneAt >= 3000) break;
    await sleep(20);
  }
  log('drawn', { at: goneAt, first: firstGoneAt, fade, polled: Date.now() - 3000 });
  const frames = await new Promise((done) => {
    const gaps = [];
    let last = performance.now();
    const next = (t) => {
      gaps.push(Math.round(t - last));
      last = t;
      if (gaps.length < 10) requestAnimationFrame(next);
      else done(gaps);
    };
    requestAnimationFrame(next);
  });
  const round = (e) => [e.name.replace(/^pf:/, ''), Math.round(e.startTime), Math.round(e.duration)];
  const script = performance.getEntriesByType('resource').find((e) => /\/assets\/index-[^/]*\.js$/.test(e.name));
  log('timeline', {
    origin: Math.round(performance.timeOrigin),
    script: script ? { start: Math.round(script.startTime), end: Math.round(script.responseEnd), bytes: script.decodedBodySize || null } : null,
    marks: performance.getEntriesByType('mark').filter((e) => e.name.startsWith('pf:')).map((e) => round(e).slice(0, 2)),
    spans: performance.getEntriesByType('measure').filter((e) => e.name.startsWith('pf:')).map(round),
    frames,
  });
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
  log('live', { rate: rate.value });
  // what the page holds, each minute: canvases in the document, pictures, the page's own count of its memory
  for (;;) {
    await sleep(60000);
    const held = performance.getEntriesByType("mark").filter((e) => e.name.startsWith("pf:holds ")).pop();
    log('memory', {
      at: Date.now(),
      canvases: document.querySelectorAll('canvas').length,
      images: document.images.length,
      nodes: document.getElementsByTagName('*').length,
      holds: held ? held.name.slice("pf:holds ".length) : null,
    });
  }
})();
