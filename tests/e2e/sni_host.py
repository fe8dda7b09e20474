#!/usr/bin/python3
"""A StatusNotifierWatcher and host of our own, as a desktop panel runs them.

  sni_host.py watch
      owns org.kde.StatusNotifierWatcher and prints "watching"; for every item
      that registers, reads it as a panel would and prints one line
      "registered SERVICE JSON" (its properties, icon sizes, menu labels).
      It is its own host: each read of IsStatusNotifierHostRegistered prints
      "host asked by SENDER: yes" (or "no").
  sni_host.py watch --no-host
      the same with no host at first (a panel not yet started): the property
      is false until SIGUSR1, which registers the host ("host registered").
  sni_host.py activate SERVICE X Y      a left click on the item at (X, Y)
  sni_host.py menu SERVICE LABEL        chooses the exported menu's item LABEL
"""
import json
import signal
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
ITEM_PATH = "/StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""


def call(bus, service, path, iface, method, args, reply=None):
    return bus.call_sync(service, path, iface, method, args,
                         GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, 10000, None)


def menu_items(bus, service, path):
    """The top level of the item's menu: [(id, label)]."""
    layout = call(bus, service, path, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    _, (_, _, children) = layout.unpack()
    return [(child[0], child[1].get("label", "")) for child in children]


def describe(bus, service):
    props = call(bus, service, ITEM_PATH, "org.freedesktop.DBus.Properties", "GetAll",
                 GLib.Variant("(s)", (ITEM,)), "(a{sv})").unpack()[0]
    pixmaps = props.get("IconPixmap", [])
    sizes, opaque = [], True
    for w, h, data in pixmaps:
        sizes.append(f"{w}x{h}")
        data = bytes(data)
        # ARGB: every pixmap holds its whole picture and some visible pixels.
        opaque = opaque and len(data) == w * h * 4 and any(data[i] for i in range(0, len(data), 4))
    menu = props.get("Menu", "")
    return {
        "Category": props.get("Category"), "Id": props.get("Id"), "Title": props.get("Title"),
        "Status": props.get("Status"), "ItemIsMenu": props.get("ItemIsMenu"), "Menu": menu,
        "ToolTip": props.get("ToolTip", ("", [], "", ""))[2],
        "IconName": props.get("IconName"), "IconSizes": sizes, "IconVisible": bool(pixmaps) and opaque,
        "MenuLabels": [label for _, label in menu_items(bus, service, menu)] if menu else [],
    }


def watch(host_now=True):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    items = []
    host = [host_now]

    def on_call(conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            if service.startswith("/"):
                service = sender
            invocation.return_value(None)
            items.append(service)
            conn.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemRegistered",
                             GLib.Variant("(s)", (service,)))
            # Read it as a panel does, once the reply has gone out.
            GLib.idle_add(lambda: print_item(service))
        else:
            invocation.return_value(None)

    def print_item(service):
        try:
            print("registered", service, json.dumps(describe(bus, service)), flush=True)
        except GLib.Error as e:
            print("unreadable", service, e.message, flush=True)
        return False

    def on_get(conn, sender, path, iface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", items)
        if name == "IsStatusNotifierHostRegistered":
            print(f"host asked by {sender}: {'yes' if host[0] else 'no'}", flush=True)
            return GLib.Variant("b", host[0])
        return GLib.Variant("i", 0)

    node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
    bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)
    loop = GLib.MainLoop()

    def acquired(*_):
        print("watching", flush=True)

    def lost(*_):
        print("name lost", flush=True)
        loop.quit()

    def host_starts():
        host[0] = True
        bus.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierHostRegistered", None)
        print("host registered", flush=True)
        return True

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, host_starts)
    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired, lost)
    loop.run()


def main():
    mode = sys.argv[1]
    if mode == "watch":
        return watch(host_now="--no-host" not in sys.argv[2:])
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    service = sys.argv[2]
    if mode == "activate":
        call(bus, service, ITEM_PATH, ITEM, "Activate", GLib.Variant("(ii)", (int(sys.argv[3]), int(sys.argv[4]))))
    elif mode == "menu":
        menu = call(bus, service, ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", (ITEM, "Menu")), "(v)").unpack()[0]
        ids = [i for i, label in menu_items(bus, service, menu) if label == sys.argv[3]]
        if not ids:
            sys.exit(f"no menu item {sys.argv[3]!r}")
        try:
            call(bus, service, menu, MENU, "Event",
                 GLib.Variant("(isvu)", (ids[0], "clicked", GLib.Variant("i", 0), 0)))
        except GLib.Error as e:
            # An item such as Quit may end the app before its reply leaves; the
            # caller checks what the click did (the exit and the log lines).
            if "NoReply" not in e.message:
                raise
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
