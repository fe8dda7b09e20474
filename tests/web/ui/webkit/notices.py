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
from webkit_pages import run_pages  # noqa: E402  (requires the GTK and WebKit versions first)
from gi.repository import Gio, GLib  # noqa: E402

PAGE, SHOTS, KINDS = sys.argv[1], sys.argv[2], sys.argv[3:]
TYPES = {'.html': 'text/html', '.css': 'text/css', '.ttf': 'font/ttf', '.svg': 'image/svg+xml'}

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


def serve(request):
    path = os.path.normpath(request.get_path()).lstrip('/')
    file = os.path.join(PAGE, path)
    if path.startswith('icons/'):
        file = os.path.join(PAGE, 'picture.svg')
    if '..' in path or not os.path.isfile(file):
        request.finish_error(GLib.Error.new_literal(Gio.io_error_quark(), 'not found', Gio.IOErrorEnum.NOT_FOUND))
        return
    body = open(file, 'rb').read()
    stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(body))
    request.finish(stream, len(body), TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'))


def main():
    pages = [{
        'name': kind, 'uri': 'pftest://app/index.html', 'width': 1100, 'height': 720,
        'js': f'const kind = {json.dumps(kind)};\n' + MEASURE,
        'shot': os.path.join(SHOTS, f'notice-webkit-{kind}.png'),
    } for kind in KINDS]
    print(json.dumps(run_pages(serve, pages)))


if __name__ == '__main__':
    main()
