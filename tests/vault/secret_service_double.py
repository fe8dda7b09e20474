#!/usr/bin/python3
# A Secret Service of our own on the session bus, whose prompts break the way
# real keyrings' do. Usage: secret_service_double.py MODE READY_FILE LOG_FILE
#   ok             unlocked; entries kept in memory
#   locked         locked; the unlock prompt is never answered (Dismiss ends it as dismissed)
#   dismiss        locked; the unlock prompt is dismissed at once
#   dismiss-s      the same, but the dismissed prompt's result is a text, not a list of paths
#   vanish-prompt  locked; the service leaves the bus while its unlock prompt is open
#   vanish-read    the service leaves the bus in the middle of a search
#   stuck-read     searches are never answered
#   stuck-store    creating an entry is never answered
#   locked-store   nothing stored; the collection is locked and its unlock prompt never answered
#   late-read      the first search is answered only after LATE_MS (default 3000), the rest at once
#   vanish-back    the service leaves the bus in the middle of the first search and comes back
#                  at once as a new process (mode "back": as ok), whose sessions are its own
# STORED="service|user|secret" puts one entry in the collection at the start.
# Each call is one line of LOG_FILE: the method and what matters of it.
import os
import sys
import time

import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

MODE, READY, LOG = sys.argv[1], sys.argv[2], open(sys.argv[3], "a", buffering=1)
BASE = "/org/freedesktop/secrets"
COLLECTION = BASE + "/collection/login"
# a session path of this process's own: a session opened with an earlier
# process is not known here, as with a real keyring that was restarted
SESSION = BASE + "/session/s%d" % (int(time.time() * 1000) % 1000000)
held = []  # calls never answered, kept so that they stay unanswered
state = {"locked": MODE in ("locked", "dismiss", "dismiss-s", "vanish-prompt", "locked-store"),
         "items": {}, "next": 0, "prompts": 0, "searches": 0}

XML = """
<node>
 <interface name="org.freedesktop.Secret.Service">
  <method name="OpenSession"><arg type="s" direction="in"/><arg type="v" direction="in"/>
   <arg type="v" direction="out"/><arg type="o" direction="out"/></method>
  <method name="SearchItems"><arg type="a{ss}" direction="in"/>
   <arg type="ao" direction="out"/><arg type="ao" direction="out"/></method>
  <method name="Unlock"><arg type="ao" direction="in"/><arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
  <method name="Lock"><arg type="ao" direction="in"/><arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
  <method name="GetSecrets"><arg type="ao" direction="in"/><arg type="o" direction="in"/>
   <arg type="a{o(oayays)}" direction="out"/></method>
  <method name="ReadAlias"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <property name="Collections" type="ao" access="read"/>
 </interface>
 <interface name="org.freedesktop.Secret.Collection">
  <method name="CreateItem"><arg type="a{sv}" direction="in"/><arg type="(oayays)" direction="in"/>
   <arg type="b" direction="in"/><arg type="o" direction="out"/><arg type="o" direction="out"/></method>
  <method name="SearchItems"><arg type="a{ss}" direction="in"/><arg type="ao" direction="out"/></method>
  <method name="Delete"><arg type="o" direction="out"/></method>
  <property name="Items" type="ao" access="read"/>
  <property name="Label" type="s" access="read"/>
  <property name="Locked" type="b" access="read"/>
  <property name="Created" type="t" access="read"/>
  <property name="Modified" type="t" access="read"/>
 </interface>
 <interface name="org.freedesktop.Secret.Item">
  <method name="Delete"><arg type="o" direction="out"/></method>
  <method name="GetSecret"><arg type="o" direction="in"/><arg type="(oayays)" direction="out"/></method>
  <property name="Locked" type="b" access="read"/>
  <property name="Attributes" type="a{ss}" access="read"/>
  <property name="Label" type="s" access="read"/>
  <property name="Created" type="t" access="read"/>
  <property name="Modified" type="t" access="read"/>
 </interface>
 <interface name="org.freedesktop.Secret.Prompt">
  <method name="Prompt"><arg type="s" direction="in"/></method>
  <method name="Dismiss"/>
  <signal name="Completed"><arg type="b"/><arg type="v"/></signal>
 </interface>
</node>"""
NODE = Gio.DBusNodeInfo.new_for_xml(XML)
IFACE = {i.name.rsplit(".", 1)[1]: i for i in NODE.interfaces}
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def log(*words):
    LOG.write(" ".join(str(w) for w in words) + "\n")


def leave(why):
    log("leaving the bus:", why)
    os._exit(3)


def never(invocation, what):
    log(what, "never answered")
    held.append(invocation)


def secret_of(session, item):
    return (session, b"", item["secret"], "text/plain")


def unknown_session(session, invocation):
    if session == SESSION:
        return False
    invocation.return_dbus_error("org.freedesktop.Secret.Error.NoSession", "The session wrapping the secret does not exist")
    return True


def matching(attrs):
    return [p for p, it in state["items"].items() if all(it["attrs"].get(k) == v for k, v in attrs.items())]


def add_item(attrs, secret, label):
    state["next"] += 1
    path = COLLECTION + "/i%d" % state["next"]
    state["items"][path] = {"attrs": attrs, "secret": secret, "label": label}
    item_id = bus.register_object(path, IFACE["Item"], item_call, item_property, None)
    state["items"][path]["id"] = item_id
    return path


def completed(path, dismissed):
    if MODE == "dismiss-s":
        result = GLib.Variant("s", "")  # of another type than the unlock's list of paths
    elif dismissed:
        result = GLib.Variant("ao", [])
    else:
        result = GLib.Variant("ao", [COLLECTION])
    log("Completed", path, "dismissed" if dismissed else "unlocked")
    bus.emit_signal(None, path, "org.freedesktop.Secret.Prompt", "Completed", GLib.Variant("(bv)", (dismissed, result)))
    return False


def prompt_call(conn, sender, path, iface, method, params, invocation):
    log(method, path)
    invocation.return_value(None)
    if method == "Dismiss":
        GLib.timeout_add(10, completed, path, True)
    elif MODE in ("dismiss", "dismiss-s"):
        GLib.timeout_add(50, completed, path, True)
    elif MODE == "vanish-prompt":
        GLib.timeout_add(300, leave, "with the prompt open")


def new_prompt():
    state["prompts"] += 1
    path = BASE + "/prompt/p%d" % state["prompts"]
    bus.register_object(path, IFACE["Prompt"], prompt_call, None, None)
    return path


def service_call(conn, sender, path, iface, method, params, invocation):
    args = params.unpack()
    if method == "OpenSession":
        log("OpenSession", args[0])
        if args[0] != "plain":
            invocation.return_dbus_error("org.freedesktop.DBus.Error.NotSupported", "plain only")
            return
        invocation.return_value(GLib.Variant("(vo)", (GLib.Variant("s", ""), SESSION)))
    elif method == "SearchItems":
        state["searches"] += 1
        log("SearchItems", sorted(args[0].items()), "locked" if state["locked"] else "unlocked")
        if MODE == "vanish-read":
            leave("in the middle of a search")
        if MODE == "vanish-back":
            log("leaving the bus in the middle of a search, to come back")
            os.execv(sys.executable, [sys.executable, os.path.abspath(__file__), "back", READY, sys.argv[3]])
        if MODE == "stuck-read":
            return never(invocation, "SearchItems")
        found = matching(args[0])
        answer = GLib.Variant("(aoao)", ([], found) if state["locked"] else (found, []))
        if MODE == "late-read" and state["searches"] == 1:
            def answer_late():
                invocation.return_value(answer)
                log("SearchItems answered late")
                return False
            GLib.timeout_add(int(os.environ.get("LATE_MS", "3000")), answer_late)
            return
        invocation.return_value(answer)
    elif method == "Unlock":
        log("Unlock", args[0], "locked" if state["locked"] else "unlocked")
        if state["locked"]:
            invocation.return_value(GLib.Variant("(aoo)", ([], new_prompt())))
        else:
            invocation.return_value(GLib.Variant("(aoo)", (args[0], "/")))
    elif method == "Lock":
        invocation.return_value(GLib.Variant("(aoo)", (args[0], "/")))
    elif method == "GetSecrets":
        log("GetSecrets", args[0])
        if unknown_session(args[1], invocation):
            return
        out = {p: secret_of(args[1], state["items"][p]) for p in args[0] if p in state["items"] and not state["locked"]}
        invocation.return_value(GLib.Variant("(a{o(oayays)})", (out,)))
    elif method == "ReadAlias":
        log("ReadAlias", args[0])
        invocation.return_value(GLib.Variant("(o)", (COLLECTION,)))


def service_property(conn, sender, path, iface, name):
    return GLib.Variant("ao", [COLLECTION])


def collection_call(conn, sender, path, iface, method, params, invocation):
    args = params.unpack()
    if method == "CreateItem":
        attrs = dict(args[0].get("org.freedesktop.Secret.Item.Attributes", {}))
        log("CreateItem", sorted(attrs.items()), "locked" if state["locked"] else "unlocked")
        if MODE == "stuck-store":
            return never(invocation, "CreateItem")
        if unknown_session(args[1][0], invocation):
            return
        if state["locked"]:
            invocation.return_dbus_error("org.freedesktop.Secret.Error.IsLocked", "the collection is locked")
            return
        secret = bytes(args[1][2])
        for p in matching(attrs):
            if args[2] and state["items"][p]["attrs"] == attrs:
                state["items"][p]["secret"] = secret
                invocation.return_value(GLib.Variant("(oo)", (p, "/")))
                return
        label = args[0].get("org.freedesktop.Secret.Item.Label", "")
        invocation.return_value(GLib.Variant("(oo)", (add_item(attrs, secret, label), "/")))
    elif method == "SearchItems":
        invocation.return_value(GLib.Variant("(ao)", (matching(args[0]),)))
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.NotSupported", method)


def collection_property(conn, sender, path, iface, name):
    return {"Items": GLib.Variant("ao", list(state["items"])), "Label": GLib.Variant("s", "Login"),
            "Locked": GLib.Variant("b", state["locked"]), "Created": GLib.Variant("t", 0),
            "Modified": GLib.Variant("t", 0)}[name]


def item_call(conn, sender, path, iface, method, params, invocation):
    log(method, path)
    item = state["items"].get(path)
    if item is None:
        invocation.return_dbus_error("org.freedesktop.Secret.Error.NoSuchObject", "no such item")
    elif method == "Delete":
        bus.unregister_object(item["id"])
        del state["items"][path]
        invocation.return_value(GLib.Variant("(o)", ("/",)))
    elif state["locked"]:
        invocation.return_dbus_error("org.freedesktop.Secret.Error.IsLocked", "the item is locked")
    else:
        invocation.return_value(GLib.Variant("((oayays))", (secret_of(params.unpack()[0], item),)))


def item_property(conn, sender, path, iface, name):
    item = state["items"][path]
    return {"Locked": GLib.Variant("b", state["locked"]), "Attributes": GLib.Variant("a{ss}", item["attrs"]),
            "Label": GLib.Variant("s", item["label"]), "Created": GLib.Variant("t", 0),
            "Modified": GLib.Variant("t", 0)}[name]


bus.register_object(BASE, IFACE["Service"], service_call, service_property, None)
for path in (COLLECTION, BASE + "/aliases/default"):
    bus.register_object(path, IFACE["Collection"], collection_call, collection_property, None)
if os.environ.get("STORED"):
    service, user, secret = os.environ["STORED"].split("|", 2)
    add_item({"service": service, "user": user, "xdg:schema": "io.pennyfold.Credential"}, secret.encode(), "stored")


def owned(conn, name):
    with open(READY, "w") as ready:
        ready.write(MODE + "\n")
    log("up", MODE)


Gio.bus_own_name_on_connection(bus, "org.freedesktop.secrets", Gio.BusNameOwnerFlags.NONE, owned, None)
GLib.MainLoop().run()
