"""Loads pages one after another in one WebKitGTK view (the engine of the
app's own windows) from a custom pftest:// scheme, runs an async script on
each, saves a snapshot and collects what the scripts answered. Run under a
display (xvfb-run)."""
import json
import os

import gi
gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
import cairo  # noqa: E402,F401  (lets the snapshot arrive as a cairo surface)
from gi.repository import Gio, GLib, Gtk, WebKit2  # noqa: E402


# What a test's page folder holds, by extension.
PAGE_TYPES = {'.html': 'text/html', '.css': 'text/css', '.ttf': 'font/ttf', '.svg': 'image/svg+xml'}


def folder_server(page):
    """Serves a test's page folder; every icon is answered with its picture.svg."""
    def serve(request):
        path = os.path.normpath(request.get_path()).lstrip('/')
        file = os.path.join(page, path)
        if path.startswith('icons/'):
            file = os.path.join(page, 'picture.svg')
        if '..' in path or not os.path.isfile(file):
            request.finish_error(GLib.Error.new_literal(Gio.io_error_quark(), 'not found', Gio.IOErrorEnum.NOT_FOUND))
            return
        body = open(file, 'rb').read()
        stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(body))
        request.finish(stream, len(body), PAGE_TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'))
    return serve


def run_pages(serve, pages, limit_seconds=90):
    """serve(request) answers pftest:// requests. Each page is a dict with
    name, uri, width, height, js (the body of an async function answering
    JSON text) and shot (the snapshot's path). Answers {name: the parsed
    answer plus 'window', the view's size}, with what was done when a page
    takes more than limit_seconds."""
    context = WebKit2.WebContext.get_default()
    context.register_uri_scheme('pftest', serve)
    context.get_security_manager().register_uri_scheme_as_secure('pftest')
    view = WebKit2.WebView.new_with_context(context)
    window = Gtk.Window()
    window.add(view)
    results = {}
    queue = list(pages)
    loop = GLib.MainLoop()

    # a stalled page ends the run, a slow machine does not: each page has its own time
    guard = []

    def stalled():
        guard.clear()
        loop.quit()
        return False

    def disarm():
        if guard:
            GLib.source_remove(guard.pop())

    def next_page():
        disarm()
        if not queue:
            loop.quit()
            return False
        guard.append(GLib.timeout_add_seconds(limit_seconds, stalled))
        page = queue[0]
        window.set_default_size(page['width'], page['height'])
        window.resize(page['width'], page['height'])
        window.show_all()
        window.present()
        view.grab_focus()
        view.load_uri(page['uri'])
        return False

    def on_load(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            view.call_async_javascript_function(queue[0]['js'], -1, None, None, None, None, measured, None)

    def measured(_view, result, *_):
        name = queue[0]['name']
        results[name] = json.loads(view.call_async_javascript_function_finish(result).to_string())
        results[name]['window'] = [view.get_allocated_width(), view.get_allocated_height()]
        view.get_snapshot(WebKit2.SnapshotRegion.VISIBLE, WebKit2.SnapshotOptions.NONE, None, shot, None)

    def shot(_view, result, *_):
        page = queue.pop(0)
        view.get_snapshot_finish(result).write_to_png(page['shot'])
        GLib.idle_add(next_page)

    view.connect('load-changed', on_load)
    GLib.idle_add(next_page)
    loop.run()
    return results
