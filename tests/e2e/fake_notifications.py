#!/usr/bin/python3
# A stand-in desktop notification server on the session bus, with actions:
# writes each notification it is given as one JSON line to argv[1]
# ({"app", "summary", "body", "id", "replaces_id", "app_icon",
# "desktop_entry", "actions", "image"}) and keeps every one on screen (none
# expires). A notification that replaces one on screen keeps its id, as
# desktop notification servers do. SIGUSR1 clicks the newest notification as a user
# does: ActionInvoked(id, "default"), then NotificationClosed(id, 2
# "dismissed by the user"), and prints "clicked ID".
import json
import signal
import sys

import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

XML = """
<node><interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""
PATH = "/org/freedesktop/Notifications"
IFACE = "org.freedesktop.Notifications"

out = open(sys.argv[1], "a", buffering=1)
state = {"count": 0, "conn": None, "on_screen": [], "senders": {}}


def close(nid, reason):
    if nid not in state["on_screen"]:
        return
    state["on_screen"].remove(nid)
    state["conn"].emit_signal(state["senders"].pop(nid, None), PATH, IFACE, "NotificationClosed",
                              GLib.Variant("(uu)", (nid, reason)))


def call(conn, sender, path, iface, method, params, invocation):
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body", "body-markup", "icon-static"],)))
    elif method == "Notify":
        app, replaces, icon, summary, body, actions, hints, _ = params.unpack()
        if replaces and replaces in state["on_screen"]:
            nid = replaces
        else:
            state["count"] += 1
            nid = state["count"]
            state["on_screen"].append(nid)
        state["senders"][nid] = sender
        out.write(json.dumps({
            "app": app, "summary": summary, "body": body, "id": nid, "replaces_id": replaces, "app_icon": icon,
            "desktop_entry": hints.get("desktop-entry", ""), "actions": actions[0::2],
            "image": "image-data" in hints or "image_data" in hints}) + "\n")
        invocation.return_value(GLib.Variant("(u)", (nid,)))
    elif method == "CloseNotification":
        close(params.unpack()[0], 3)
        invocation.return_value(None)
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("fake", "pennyfold", "1", "1.2")))
    else:
        invocation.return_value(None)


def click():
    if state["on_screen"]:
        nid = state["on_screen"][-1]
        state["conn"].emit_signal(state["senders"].get(nid), PATH, IFACE, "ActionInvoked",
                                  GLib.Variant("(us)", (nid, "default")))
        close(nid, 2)
        print("clicked %d" % nid, flush=True)
    return GLib.SOURCE_CONTINUE


def acquired(conn, name):
    state["conn"] = conn
    conn.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call)
    print("ready", flush=True)


GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, click)
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE, None, acquired, None)
GLib.MainLoop().run()
