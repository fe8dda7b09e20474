// Injected by focus_ring_e2e.sh into the app's own main page (test builds,
// PF_WEBVIEW_PROBE). Logs "pf-probe focus {...}" whenever the focus moves
// or a key is pressed: what has the focus, whether the engine draws it as
// keyboard focus (:focus-visible) with a ring (an outline or a box shadow),
// whether it shows inside the window, and what is open.
(() => {
  if (new URLSearchParams(location.search).has('mini')) return;
  const start = () => {
    let tabs = 0;
    const report = (why) => {
      const a = document.activeElement;
      const el = a && a !== document.body && a !== document.documentElement ? a : null;
      const st = el ? getComputedStyle(el) : null;
      const r = el ? el.getBoundingClientRect() : null;
      const ring = !!st && ((st.outlineStyle !== 'none' && parseFloat(st.outlineWidth) > 0) || st.boxShadow !== 'none');
      const shown = {
        why,
        tabs,
        focus: el ? el.id || `${el.tagName.toLowerCase()}.${String(el.className).split(' ')[0]}` : a ? a.tagName : null,
        text: el ? (el.getAttribute('aria-label') || el.textContent || '').trim().slice(0, 40) : '',
        visible: el ? el.matches(':focus-visible') : false,
        ring,
        inside: !!r && r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
        drawn: el ? el.checkVisibility({ opacityProperty: true, visibilityProperty: true }) : false,
        welcome: document.getElementById('welcome') ? !document.getElementById('welcome').hidden : null,
        notice: document.getElementById('notice') ? document.getElementById('notice').hasAttribute('open') : null,
        hasFocus: document.hasFocus(),
      };
      console.log('pf-probe focus ' + JSON.stringify(shown));
    };
    addEventListener('keydown', (e) => { if (e.key === 'Tab') tabs += 1; }, true);
    addEventListener('keyup', (e) => { if (e.key === 'Tab') report('tab'); }, true);
    document.addEventListener('focusin', () => report('focusin'));
    addEventListener('focus', () => report('window-focus'));
    report('start');
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
