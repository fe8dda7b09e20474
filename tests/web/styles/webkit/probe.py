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

import gi
gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
import cairo  # noqa: E402,F401  (lets the snapshot arrive as a cairo surface)
from gi.repository import Gio, GLib, Gtk, WebKit2  # noqa: E402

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
    context = WebKit2.WebContext.get_default()
    context.register_uri_scheme('pftest', serve)
    context.get_security_manager().register_uri_scheme_as_secure('pftest')
    view = WebKit2.WebView.new_with_context(context)
    window = Gtk.Window()
    window.add(view)
    results = {}
    queue = list(VIEWS)
    loop = GLib.MainLoop()

    def finish_all():
        print(json.dumps(results))
        loop.quit()
        return False

    def next_view():
        if not queue:
            return finish_all()
        name, width, height, body, script = queue[0]
        window.set_default_size(width, height)
        window.resize(width, height)
        window.show_all()
        view.load_uri('pftest://app/fixtures/app.html')
        return False

    def on_load(_view, event):
        if event != WebKit2.LoadEvent.FINISHED:
            return
        name, width, height, body, script = queue[0]
        js = f'document.body.className = {json.dumps(body)}; {script}\n' + MEASURE
        view.call_async_javascript_function(js, -1, None, None, None, None, measured, None)

    def measured(_view, result, *_):
        name = queue[0][0]
        value = view.call_async_javascript_function_finish(result)
        results[name] = json.loads(value.to_string())
        results[name]['window'] = [view.get_allocated_width(), view.get_allocated_height()]
        view.get_snapshot(WebKit2.SnapshotRegion.VISIBLE, WebKit2.SnapshotOptions.NONE, None, shot, None)

    def shot(_view, result, *_):
        name = queue.pop(0)[0]
        surface = view.get_snapshot_finish(result)
        surface.write_to_png(os.path.join(SHOTS, f'styles-webkit-{name}.png'))
        GLib.idle_add(next_view)

    view.connect('load-changed', on_load)
    GLib.timeout_add_seconds(90, finish_all)
    GLib.idle_add(next_view)
    loop.run()


if __name__ == '__main__':
    main()
