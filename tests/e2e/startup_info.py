#!/usr/bin/python3
"""Listens to the X display's startup notification messages, as a launcher
and a window manager do, and prints each whole message on a line of its own
with its values unquoted (for example "remove: ID=abc"), after printing
"listening".

The messages are ClientMessages of type _NET_STARTUP_INFO_BEGIN and
_NET_STARTUP_INFO sent to the root window, 20 bytes each, a message's
pieces coming from one window until a NUL byte ends it.
"""
import shlex

from Xlib import X, display

d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.PropertyChangeMask)
begin = d.intern_atom("_NET_STARTUP_INFO_BEGIN")
more = d.intern_atom("_NET_STARTUP_INFO")
d.sync()
print("listening", flush=True)
pending = {}
while True:
    e = d.next_event()
    if e.type != X.ClientMessage or e.client_type not in (begin, more):
        continue
    key = e.window.id
    if e.client_type == begin:
        pending[key] = b""
    elif key not in pending:
        continue
    _, data = e.data
    chunk = bytes(data)
    if b"\0" in chunk:
        text = (pending.pop(key) + chunk.split(b"\0", 1)[0]).decode("utf-8", "replace")
        kind, _, rest = text.partition(":")
        try:
            values = shlex.split(rest)  # KEY=VALUE, VALUE quoted or with backslashes
        except ValueError:
            values = [rest.strip()]
        print(kind + ": " + " ".join(values), flush=True)
    else:
        pending[key] += chunk
