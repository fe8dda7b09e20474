#!/usr/bin/python3
"""Loads fixture pages with the built stylesheet in WebKitGTK (the engine of
the app's own windows), measures a few elements and saves a screenshot of
each view. Run under a display (xvfb-run). Prints one JSON object.

usage: probe.py CSS_FILE FONT_FILE FIXTURE_DIR SHOT_DIR
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from webkit_pages import run_pages  # noqa: E402  (requires the GTK and WebKit versions first)
from gi.repository import Gio, GLib  # noqa: E402

CSS, FONT, FIXTURES, SHOTS = sys.argv[1:5]

PLACEHOLDER = (b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" '
               b'fill="#e3a47c"/><circle cx="12" cy="12" r="5" fill="#fff6ea"/></svg>')

# name, width, height, body class, script run before measuring
VIEWS = [
    ('main-1080', 1080, 800, 'main', ''),
    ('main-1079', 1079, 659, 'main', ''),
    ('mini', 380, 528, 'mini', 'document.body.dataset.shop = "live";'),
]

# The body of an async function: waits for the font and two frames, then
# measures.
MEASURE = r'''
  await document.fonts.load('650 13px "Plus Jakarta Sans"');
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const q = (s) => document.querySelector(s);
  const w = (s) => q(s).getBoundingClientRect().width;
  const cs = (s, p, pse) => getComputedStyle(q(s), pse || null).getPropertyValue(p);
  return JSON.stringify({
    rail: w('.rail'), sheet: w('#profile'), stores: w('#stores'),
    shot: [q('.shot').getBoundingClientRect().width, q('.shot').getBoundingClientRect().height],
    speedHint: cs('.speed-hint', 'display'),
    hiddenCard: cs('#update-card', 'display'),
    hiddenStamps: cs('#stamps', 'display'),
    top: cs('.top', 'display'),
    glassBlur: cs('.top', '-webkit-backdrop-filter') || cs('.top', 'backdrop-filter'),
    font: document.fonts.check('650 13px "Plus Jakarta Sans"'),
    fontFamily: cs('body', 'font-family'),
    htmlBackground: cs('html', 'background-color'),
  });
'''


def serve(request):
    path = request.get_path()
    if re.fullmatch(r'/assets/index(-[0-9a-f]+)?\.css', path):
        body, kind = open(CSS, 'rb').read(), 'text/css'
    elif path.startswith('/fonts/'):
        body, kind = open(FONT, 'rb').read(), 'font/ttf'
    elif path.startswith('/icons/'):
        body, kind = PLACEHOLDER, 'image/svg+xml'
    elif path.startswith('/fixtures/') and os.path.exists(os.path.join(FIXTURES, path[len('/fixtures/'):])):
        body, kind = open(os.path.join(FIXTURES, path[len('/fixtures/'):]), 'rb').read(), 'text/html'
    else:
        request.finish_error(GLib.Error.new_literal(Gio.io_error_quark(), 'not found', Gio.IOErrorEnum.NOT_FOUND))
        return
    stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(body))
    request.finish(stream, len(body), kind)


def main():
    pages = [{
        'name': name, 'uri': 'pftest://app/fixtures/app.html', 'width': width, 'height': height,
        'js': f'document.body.className = {json.dumps(body)}; {script}\n' + MEASURE,
        'shot': os.path.join(SHOTS, f'styles-webkit-{name}.png'),
    } for name, width, height, body, script in VIEWS]
    print(json.dumps(run_pages(serve, pages)))


if __name__ == '__main__':
    main()
