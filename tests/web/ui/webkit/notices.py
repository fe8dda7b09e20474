#!/usr/bin/python3
"""Shows each notice kind in WebKitGTK, the engine of the app's windows, on a
page folder made by the test (index.html with the notice script inlined, the
stylesheet and the font). Saves a snapshot of each and prints one JSON object
with what each showed. Run under a display (xvfb-run).

usage: notices.py PAGE_DIR SHOT_DIR KIND...
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from webkit_pages import folder_server, run_pages  # noqa: E402  (requires the GTK and WebKit versions first)

PAGE, SHOTS, KINDS = sys.argv[1], sys.argv[2], sys.argv[3:]

MEASURE = r'''
  document.body.className = 'main';
  window.pfNotice(kind);
  await document.fonts.ready;
  document.getAnimations().forEach((a) => a.finish());
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const r = document.querySelector('.notice-card').getBoundingClientRect();
  return JSON.stringify({
    open: document.getElementById('notice').open,
    focused: document.activeElement ? document.activeElement.textContent : null,
    card: [r.left, r.top, r.right, r.bottom],
    iconPaths: document.querySelectorAll('.notice-ic svg path').length,
    coin: !!document.querySelector('.notice-ic.art .coin.big img'),
  });
'''


def main():
    pages = [{
        'name': kind, 'uri': 'pftest://app/index.html', 'width': 1100, 'height': 720,
        'js': f'const kind = {json.dumps(kind)};\n' + MEASURE,
        'shot': os.path.join(SHOTS, f'notice-webkit-{kind}.png'),
    } for kind in KINDS]
    print(json.dumps(run_pages(folder_server(PAGE), pages)))


if __name__ == '__main__':
    main()
