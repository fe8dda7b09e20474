#!/usr/bin/env python3
"""A stand-in for the Orvane service, for tests: HTTPS on 127.0.0.1.

Speaks the sign-in (/authorize), the token endpoint (/token), revocation
(/revoke), the tool endpoint (/mcp, JSON-RPC tools/call answered as JSON or as
server-sent events), the visitor profile (/mcp/visitor-profile), the add-store
page (/link) and the client document (/clients/pennyfold.json). Tests steer it
through /_control/... (see README.md). Python standard library only; the test
certificate authority and the server certificate are made with openssl at
start and never leave the certificate folder.
"""
import argparse
import base64
import datetime
import hashlib
import html
import json
import os
import random
import re
import secrets
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zoneinfo
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PROTOCOL_VERSION = "2025-06-18"
TOOLS = ("get_connection", "get_visitor_activity", "get_live_signals",
         "get_daily_summary", "add_store", "remove_store")
B64URL = re.compile(r"^[A-Za-z0-9_-]{43}$")
REDIRECT = re.compile(r"^http://127\.0\.0\.1:([0-9]{1,5})/callback$")
RETURN_TO = re.compile(r"^http://127\.0\.0\.1:([0-9]{1,5})/added$")
HANDLE = re.compile(r"^[a-z0-9-]{1,100}$")
# every store keeps this zone's time (get_connection says so): its days, and the
# month its credits reset on, are this zone's, whatever the machine's own zone
STORE_ZONE = "Europe/London"


# ---------------------------------------------------------------- certificates

def make_certificates(folder):
    """A test authority and a server certificate for 127.0.0.1 (EC P-256).

    Test programs share one folder: certificates that are still fresh are
    reused, and new ones are made in a folder of their own and then moved into
    place, so stand-ins starting side by side never read half-written files."""
    folder = os.path.abspath(folder)
    names = ("ca.pem", "server.pem", "server.key")
    ca_pem, pem, key = (os.path.join(folder, n) for n in names)
    # Certificates live two days; reuse them only while they are fresh.
    def fresh():
        return all(os.path.exists(p) for p in (ca_pem, pem, key)) and time.time() - os.path.getmtime(pem) < 12 * 3600
    if fresh():
        return ca_pem, pem, key
    parent = os.path.dirname(folder)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".certs-", dir=parent)
    try:
        w_ca_key, w_ca_pem = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
        w_key, w_csr, w_pem = (os.path.join(work, n) for n in ("server.key", "server.csr", "server.pem"))
        ext = os.path.join(work, "server.ext")
        with open(ext, "w") as f:
            f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                    "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n")
        run = lambda *a: subprocess.run(["openssl", *a], check=True, capture_output=True)
        run("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", w_ca_key)
        run("req", "-x509", "-new", "-key", w_ca_key, "-sha256", "-days", "2", "-subj",
            "/CN=Orvane stand-in test authority", "-out", w_ca_pem,
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        run("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", w_key)
        run("req", "-new", "-key", w_key, "-subj", "/CN=127.0.0.1", "-out", w_csr)
        run("x509", "-req", "-in", w_csr, "-CA", w_ca_pem, "-CAkey", w_ca_key, "-CAcreateserial",
            "-days", "2", "-sha256", "-extfile", ext, "-out", w_pem)
        try:
            os.rename(work, folder)  # in place, unless the folder is there already
        except OSError:
            if not fresh():  # stale (or unfinished): swap ours in
                old = tempfile.mkdtemp(prefix=".old-certs-", dir=parent)
                os.rename(folder, os.path.join(old, "certs"))
                os.rename(work, folder)
                shutil.rmtree(old, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return ca_pem, pem, key


# ---------------------------------------------------------------- the visitor simulator

PRODUCTS = [
    ("linen-apron", "Linen Apron", 34.0), ("clay-mug", "Clay Mug", 18.5),
    ("herb-planter", "Herb Planter", 42.0), ("wool-throw", "Wool Throw", 89.0),
    ("seed-kit", "Seed Starter Kit", 24.0), ("oak-board", "Oak Serving Board", 56.0),
]
COLLECTIONS = [("kitchen", "Kitchen"), ("garden", "Garden"), ("sale", "Sale")]
QUERIES = [("mug", 3), ("apron blue", 0), ("planter", 2), ("gift card", 0)]
CITIES = [("Bristol", "GB"), ("Leeds", "GB"), ("Austin", "US"), ("Lyon", "FR"), ("", "")]


class Simulator:
    """Plausible visitor activity for one store: visits of a few steps each,
    made up as time passes and kept so that cursors page through them."""

    def __init__(self, store, seed):
        self.store = store
        self.rng = random.Random(seed)
        self.events = []
        self.sessions = {}
        self.until = time.time() - 600
        self.count = 0

    def _visit(self, start):
        rng = self.rng
        self.count += 1
        vid = "v-%s-%04d" % (self.store[:8], self.count)
        city, country = rng.choice(CITIES)
        self.sessions[vid] = {
            "customer": rng.random() < 0.2, "returning": rng.random() < 0.35,
            "device": rng.choice(["mobile", "desktop", "tablet"]),
            "browser": rng.choice(["Chrome", "Safari", "Firefox", ""]), "city": city, "country": country,
            "referrer": rng.choice(["", "https://www.google.com/", "https://instagram.com/"]),
            "utm": {"source": rng.choice(["", "newsletter"]), "medium": "", "campaign": ""},
            "visit_started_at": iso(start),
        }
        t = start
        steps = [("session_start", {})]
        for _ in range(rng.randint(1, 5)):
            # The service's raw vocabulary: page views carry the page kind as
            # their surface; searches, cart adds and the rest have types of their own.
            kind = rng.choice(["pdp", "plp", "search", "cart_add", "page_scrolled", "quick_view"])
            if kind in ("pdp", "cart_add", "quick_view"):
                h, title, price = rng.choice(PRODUCTS)
                extra = {"product": {"handle": h, "title": title, "price": price,
                                     "image": "https://cdn.example.test/%s.jpg" % h}}
                if kind == "pdp":
                    kind, extra["surface"], extra["path"] = "page_view", "pdp", "/products/" + h
                steps.append((kind, extra))
            elif kind == "plp":
                h, title = rng.choice(COLLECTIONS)
                steps.append(("page_view", {"surface": "plp", "path": "/collections/" + h,
                                            "collection": {"handle": h, "title": title}}))
            elif kind == "search":
                q, n = rng.choice(QUERIES)
                steps.append((kind, {"query": q, "results": n, "zero_results": n == 0}))
            else:
                steps.append((kind, {"percent": rng.choice([25, 50, 75, 100])}))
        if any(k == "cart_add" for k, _ in steps) and rng.random() < 0.4:
            steps.append(("checkout_clicked", {}))
            h, title, price = rng.choice(PRODUCTS)
            steps.append(("purchase", {"order": {"id": "o-%d" % self.count, "amount": price,
                                                 "products": [{"handle": h, "title": title}]},
                                       "amount": price}))
        for kind, extra in steps:
            t += rng.uniform(2, 20)
            ev = {"id": "e-%s-%d" % (self.store[:8], len(self.events) + 1), "at": iso(t), "type": kind,
                  "visitor_id": vid, "session_id": "s-" + vid}
            ev.update(extra)
            self.events.append((t, ev))

    def advance(self, now):
        while self.until < now:
            self.until += self.rng.uniform(5, 40)
            self._visit(self.until)
        self.events.sort(key=lambda p: p[0])

    def page(self, now, since_minutes, cursor, limit):
        self.advance(now)
        if cursor is not None:
            m = re.match(r"^c-([0-9]+)$", cursor)
            if not m:
                return None
            start = int(m.group(1))
        else:
            edge = now - 60 * since_minutes
            start = next((i for i, (t, _) in enumerate(self.events) if t >= edge), len(self.events))
        ready = [i for i, (t, _) in enumerate(self.events) if t <= now]
        stop_all = (ready[-1] + 1) if ready else 0
        stop = min(stop_all, start + limit)
        chosen = [ev for _, ev in self.events[start:stop]]
        keys = {ev["visitor_id"] for ev in chosen}
        return {"events": chosen, "sessions": {k: self.sessions[k] for k in sorted(keys)},
                "cursor": "c-%d" % max(stop, start), "more": stop < stop_all}


def store_today():
    return datetime.datetime.now(zoneinfo.ZoneInfo(STORE_ZONE)).date()


def iso(t):
    return datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%fZ")


# ---------------------------------------------------------------- service state

class Service:
    def __init__(self):
        self.lock = threading.Lock()
        self.base = ""
        self.reset()

    def reset(self):
        with self.lock:
            self.codes = {}
            self.refresh = {}
            self.access = {}
            self.links = {}
            self.scripts = {}
            self.faults = []
            self.requests = []
            self.sims = {}
            self.usage = {}
            self.config = {
                "expires_in": 3600, "scope": "mcp:tools", "answer": "sse", "authorize": "approve",
                "iss": "base", "link_result": "added", "link_store": "new-store",
                "own_store": "spring-garden", "credits": 1000, "store_names": {},
            }
            self.stores = [{"store": "spring-garden", "access_level": "write"}]

    @property
    def client_id(self):
        return self.base + "/clients/pennyfold.json"

    # tokens ------------------------------------------------------------
    def mint(self, client_id, scope, expires_in=None):
        expires = self.config["expires_in"] if expires_in is None else expires_in
        access, refresh = "at-" + secrets.token_urlsafe(18), "rt-" + secrets.token_urlsafe(18)
        self.access[access] = {"client_id": client_id, "scope": scope, "exp": time.time() + max(int(expires), 1)}
        self.refresh[refresh] = {"client_id": client_id, "scope": scope, "active": True}
        out = {"access_token": access, "token_type": "Bearer", "expires_in": expires,
               "refresh_token": refresh}
        if scope:
            out["scope"] = scope
        return out

    def bearer_ok(self, header):
        if not header or not header.startswith("Bearer "):
            return None
        entry = self.access.get(header[len("Bearer "):])
        if not entry or entry["exp"] < time.time():
            return None
        return entry

    def charge(self, store):
        u = self.usage.setdefault(store, {"used": 0})
        u["used"] += 1
        today = store_today()
        first = (today.replace(day=1) + datetime.timedelta(days=32)).replace(day=1)
        return {"limit": self.config["credits"], "used": u["used"], "extra_left": 0,
                "resets_on": first.isoformat(), "free_resets": 1,
                "free_resets_expire": first.isoformat(), "store": store,
                "settings_url": settings_url(store)}

    def sim(self, store):
        if store not in self.sims:
            self.sims[store] = Simulator(store, hash(store) & 0xFFFF)
        return self.sims[store]


SERVICE = Service()


def settings_url(store):
    """The store's MCP settings page in the service's app inside the shop admin."""
    return "https://admin.shopify.com/store/%s/apps/orvane/app/settings/mcp" % store


def tool_result(structured, usage, is_error=False, text=None):
    return {"content": [{"type": "text", "text": text if text is not None else json.dumps(structured)}],
            "structuredContent": structured, "isError": is_error, "_meta": {"orvane/usage": usage}}


# The service's refusals (tests/standin/faults.json, shared with the SDK-built endpoint).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "faults.json")) as _f:
    FAULTS = json.load(_f)


def tool_fault(name, usage, store, wait=None, resets=None):
    """A tool result refusing the call the way the service does: isError, the
    service's text and _meta["orvane/error"] with its reason."""
    toolFault = FAULTS["tool"][name]
    wait = toolFault.get("wait") if wait is None else wait
    text = toolFault["text"].format(wait=wait, store=store, limit=usage.get("limit", 0),
                               resets=1 if resets is None else resets)
    error = {"reason": toolFault["reason"]}
    if wait is not None:
        error["retry_after_secs"] = wait
    if toolFault["reason"] == "monthly_limit":
        usage = dict(usage, used=usage.get("limit", 0), extra_left=0)
        if resets is not None:
            usage["free_resets"] = resets
    result = tool_result({}, usage, True, text)
    result["_meta"]["orvane/error"] = error
    return result


def take_fault(on, tool, store):
    """The first fault set through /_control/fault for this call, if any (used
    up as it answers). Called with the service lock held."""
    for entry in SERVICE.faults:
        if entry.get("on", "tool") != on:
            continue
        if entry.get("tool") not in (None, tool) or entry.get("store") not in (None, store):
            continue
        entry["times"] = entry.get("times", 1) - 1
        if entry["times"] <= 0:
            SERVICE.faults.remove(entry)
        return entry
    return None


def run_tool(name, args):
    """The six tools. Called with the service lock held."""
    s = SERVICE
    own = s.config["own_store"]
    store = args.get("store") if isinstance(args.get("store"), str) else None
    charged = store or own
    usage = s.charge(charged)
    fault = take_fault("tool", name, charged)
    if fault is not None:
        return tool_fault(fault["fault"], usage, charged, fault.get("retry_after_secs"), fault.get("free_resets"))
    known = [x["store"] for x in s.stores]
    if store is not None and store not in known and name != "add_store":
        return tool_fault("store_gone", usage, store)
    now = time.time()
    if name == "get_connection":
        about = store or own
        level = next((x["access_level"] for x in s.stores if x["store"] == about), "read")
        # the name the owner gave the store, else one made from its handle
        name = s.config["store_names"].get(about) or about.replace("-", " ").title()
        info = {"name": name, "domain": about + ".myshopify.com",
                "currency": "GBP", "time_zone": STORE_ZONE, "category": "home"}
        return tool_result({"store": own + ".myshopify.com", "stores": list(s.stores), "store_info": info,
                            "time_zone": STORE_ZONE, "access_level": level,
                            "settings_url": settings_url(own)}, usage)
    if name == "get_visitor_activity":
        limit = args.get("limit", 500)
        if not isinstance(limit, int) or limit < 1:
            limit = 500
        cursor = args.get("cursor") if isinstance(args.get("cursor"), str) else None
        since = args.get("since_minutes", 5)
        page = s.sim(charged).page(now, since if isinstance(since, (int, float)) else 5, cursor, min(limit, 500))
        if page is None:
            return tool_fault("bad_cursor", usage, charged)
        return tool_result(page, usage)
    if name == "get_live_signals":
        sim = s.sim(charged)
        sim.advance(now)
        window = args.get("window_minutes", 5)
        window = window if isinstance(window, (int, float)) else 5
        active = {ev["visitor_id"] for t, ev in sim.events if now - 60 * window <= t <= now}
        return tool_result({"active_sessions": {"right_now": {"value": len(active)}, "value": len(active)},
                            "window_minutes": window}, usage)
    if name == "get_daily_summary":
        today = store_today()
        return tool_result({
            "store": charged, "date": today.isoformat(), "generated_at": iso(now),
            "yesterday": {"visitors": 212, "carts": 31, "orders": 9, "revenue": 412.5},
            "today_so_far": {"visitors": 57, "carts": 8, "orders": 2, "revenue": 76.0},
            "totals": {"orders_all_time": 1204, "best_day": {"date": "2026-11-27", "orders": 61},
                       "best_day_window_days": 365},
            "most_wanted": [{"handle": h, "title": t, "image": None, "score": 10 - i}
                            for i, (h, t, _) in enumerate(PRODUCTS[:4])],
            "findings": [{"kind": "no_results", "key": "gift card", "visitors": 4, "title": None}],
            "new_products": [{"handle": "seed-kit", "title": "Seed Starter Kit", "image": None,
                              "created_at": (today - datetime.timedelta(days=3)).isoformat()}],
            "stock": [{"handle": "wool-throw", "title": "Wool Throw", "level": "thin"}],
            "reviews": {"average": 4.6, "count": 128, "newest_five_star": {"text": "Lovely mug.",
                                                                         "product_title": "Clay Mug"}},
            "connected_since": "2026-03-14T09:00:00Z",
            "promotion": {"name": "Winter sale", "ends_at": None},
        }, usage)
    if name == "add_store":
        t = secrets.token_urlsafe(16)
        rt, rs = args.get("return_to"), args.get("return_state")
        s.links[t] = {"return_to": rt if isinstance(rt, str) else None,
                      "return_state": rs if isinstance(rs, str) else None, "store": store}
        return tool_result({"add_store_url": s.base + "/link?t=" + t, "connected_now": known}, usage)
    if name == "remove_store":
        if store is None:
            return tool_result({}, usage, True, "name the store to remove", "bad_request")
        s.stores = [x for x in s.stores if x["store"] != store]
        return tool_result({"removed": store}, usage)
    return None


# ---------------------------------------------------------------- HTTP

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvaneStandin/1"

    def log_message(self, fmt, *args):  # quiet
        pass

    # helpers -----------------------------------------------------------
    def _body(self):
        n = int(self.headers.get("content-length") or 0)
        return self.rfile.read(n) if n > 0 else b""

    def _send(self, status, body=b"", content_type="application/json", headers=None):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        if content_type:
            self.send_header("content-type", content_type)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("content-length", str(len(body)))
        self.send_header("connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def _json(self, status, value, headers=None):
        self._send(status, json.dumps(value), "application/json", headers)

    def _page(self, status, text):
        self._send(status, "<!doctype html><title>Orvane</title><p>%s</p>" % html.escape(text),
                   "text/html; charset=utf-8")

    def _record(self, body):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path.startswith("/_control"):
            return
        with SERVICE.lock:
            SERVICE.requests.append({
                "method": self.command, "path": parsed.path, "query": parsed.query, "at": time.time(),
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body": body.decode("utf-8", "replace")})

    def _scripted(self, path, tool):
        with SERVICE.lock:
            queue = SERVICE.scripts.get(path)
            if not queue:
                return None
            entry = next((e for e in queue if e.get("tool") in (None, tool)), None)
            if entry is None:
                return None
            if entry.get("times", 1) > 0:
                entry["times"] = entry.get("times", 1) - 1
                if entry["times"] == 0:
                    queue.remove(entry)
            return dict(entry)

    def _play(self, entry, rpc_id):
        if entry.get("delay_ms"):
            time.sleep(entry["delay_ms"] / 1000.0)
        if entry.get("close"):
            self.close_connection = True
            try:
                self.connection.shutdown(2)
            except OSError:
                pass
            return
        fill = lambda s: s.replace("{id}", json.dumps(rpc_id))
        if "body_b64" in entry:
            body = base64.b64decode(entry["body_b64"])
        elif "lines" in entry:
            body = "".join(fill(line) for line in entry["lines"]).encode()
        else:
            body = fill(entry.get("body", "")).encode()
        status = entry.get("status", 200)
        self.send_response(status)
        ctype = entry.get("content_type", "application/json")
        if ctype:
            self.send_header("content-type", ctype)
        for k, v in entry.get("headers", {}).items():
            self.send_header(k, v)
        if entry.get("stall_ms"):
            # Head and part of the body, then nothing for a while.
            self.send_header("content-length", str(len(body) + 100))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            time.sleep(entry["stall_ms"] / 1000.0)
            self.close_connection = True
            return
        self.send_header("content-length", str(len(body)))
        self.send_header("connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    # routes ------------------------------------------------------------
    def do_GET(self):
        self._route("GET")

    def do_POST(self):
        self._route("POST")

    def _route(self, method):
        body = self._body() if method == "POST" else b""
        self._record(body)
        parsed = urllib.parse.urlsplit(self.path)
        path = parsed.path
        if path.startswith("/_control/"):
            return self._control(path[len("/_control/"):], body)
        rpc_id = None
        tool = None
        if path == "/mcp":
            try:
                call = json.loads(body)
                rpc_id = call.get("id")
                tool = (call.get("params") or {}).get("name")
            except Exception:
                pass
        entry = self._scripted(path, tool)
        if entry is not None and entry.get("pass"):
            time.sleep(entry.get("delay_ms", 0) / 1000.0)  # then answer as usual
        elif entry is not None:
            return self._play(entry, rpc_id)
        routes = {("GET", "/authorize"): self._authorize, ("POST", "/token"): self._token,
                  ("POST", "/revoke"): self._revoke, ("POST", "/mcp"): self._mcp,
                  ("POST", "/mcp/visitor-profile"): self._profile, ("GET", "/link"): self._link,
                  ("GET", "/clients/pennyfold.json"): self._client_document}
        handler = routes.get((method, path))
        if handler is None:
            return self._json(404, {"error": "not_found"})
        return handler(parsed, body)

    def _client_document(self, parsed, body):
        self._json(200, {"client_id": SERVICE.client_id, "client_name": "Pennyfold",
                         "redirect_uris": ["http://127.0.0.1/callback"],
                         "grant_types": ["authorization_code", "refresh_token"],
                         "response_types": ["code"], "token_endpoint_auth_method": "none"})

    def _authorize(self, parsed, body):
        pairs = urllib.parse.parse_qsl(parsed.query, keep_blank_values=True)
        q = {}
        for k, v in pairs:
            if k in q:
                return self._page(400, "the query names %s twice" % k)
            q[k] = v
        s = SERVICE
        want = {"response_type": "code", "client_id": s.client_id, "code_challenge_method": "S256",
                "resource": s.base + "/mcp"}
        for k, v in want.items():
            if q.get(k) != v:
                return self._page(400, "bad %s" % k)
        redirect = q.get("redirect_uri", "")
        if not REDIRECT.match(redirect):
            return self._page(400, "bad redirect_uri")
        if not B64URL.match(q.get("code_challenge", "")):
            return self._page(400, "bad code_challenge")
        if not q.get("state"):
            return self._page(400, "missing state")
        expected_keys = ["response_type", "client_id", "redirect_uri", "code_challenge",
                         "code_challenge_method", "state", "resource"]
        if [k for k, _ in pairs] != expected_keys:
            return self._page(400, "unexpected query pairs")
        with s.lock:
            mode = s.config["authorize"]
            iss_mode = s.config["iss"]
            back = [("state", q["state"])]
            if mode == "approve":
                code = "code-" + secrets.token_urlsafe(18)
                s.codes[code] = {"client_id": q["client_id"], "redirect_uri": redirect,
                                 "challenge": q["code_challenge"], "resource": q["resource"], "used": False}
                back.insert(0, ("code", code))
            elif mode == "decline":
                back.insert(0, ("error", "access_denied"))
            elif mode == "not_open":
                back = [("error", "access_denied"), ("orvane_reason", "not_available")] + back
            else:  # "error:<word>"
                back.insert(0, ("error", mode.split(":", 1)[-1]))
            if iss_mode == "base":
                back.append(("iss", s.base))
            elif iss_mode not in ("none", ""):
                back.append(("iss", iss_mode))
        self._send(302, b"", None, {"location": redirect + "?" + urllib.parse.urlencode(back)})

    def _form(self, body):
        if not self.headers.get("content-type", "").startswith("application/x-www-form-urlencoded"):
            return None
        out = {}
        for k, v in urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True):
            if k in out:
                return None
            out[k] = v
        return out

    def _token(self, parsed, body):
        form = self._form(body)
        if form is None:
            return self._json(400, {"error": "invalid_request"})
        s = SERVICE
        with s.lock:
            if form.get("client_id") != s.client_id:
                return self._json(401, {"error": "invalid_client"})
            if form.get("resource") != s.base + "/mcp":
                return self._json(400, {"error": "invalid_target"})
            grant = form.get("grant_type")
            if grant == "authorization_code":
                code = s.codes.get(form.get("code", ""))
                if not code or code["used"]:
                    return self._json(400, {"error": "invalid_grant"})
                code["used"] = True  # single use, whatever follows
                verifier = form.get("code_verifier", "")
                challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
                if (challenge != code["challenge"] or form.get("redirect_uri") != code["redirect_uri"]
                        or code["client_id"] != form["client_id"]):
                    return self._json(400, {"error": "invalid_grant"})
                return self._json(200, s.mint(form["client_id"], s.config["scope"]))
            if grant == "refresh_token":
                entry = s.refresh.get(form.get("refresh_token", ""))
                if not entry or not entry["active"] or entry["client_id"] != form["client_id"]:
                    return self._json(400, {"error": "invalid_grant"})
                entry["active"] = False  # rotation: each refresh token works once
                return self._json(200, s.mint(form["client_id"], entry["scope"]))
            return self._json(400, {"error": "unsupported_grant_type"})

    def _revoke(self, parsed, body):
        form = self._form(body) or {}
        with SERVICE.lock:
            entry = SERVICE.refresh.get(form.get("token", ""))
            if entry and entry["client_id"] == form.get("client_id"):
                entry["active"] = False
        self._send(200, b"", None)

    def _mcp(self, parsed, body):
        s = SERVICE
        accept = self.headers.get("accept", "")
        if "application/json" not in accept or "text/event-stream" not in accept:
            return self._json(406, {"jsonrpc": "2.0", "id": None,
                                    "error": {"code": -32000, "message": "Not Acceptable"}})
        with s.lock:
            who = s.bearer_ok(self.headers.get("authorization"))
        if who is None:
            return self._json(401, {"error": "invalid_token"},
                              {"www-authenticate": 'Bearer error="invalid_token", resource_metadata="%s"'
                               % (s.base + "/.well-known/oauth-protected-resource")})
        if self.headers.get("mcp-protocol-version") != PROTOCOL_VERSION:
            return self._json(400, {"jsonrpc": "2.0", "id": None,
                                    "error": {"code": -32000, "message": "Unsupported protocol version"}})
        if not self.headers.get("content-type", "").startswith("application/json"):
            return self._json(415, {"jsonrpc": "2.0", "id": None,
                                    "error": {"code": -32000, "message": "Unsupported Media Type"}})
        try:
            msg = json.loads(body)
        except Exception:
            return self._json(400, {"jsonrpc": "2.0", "id": None, "error": {"code": -32700, "message": "Parse error"}})
        if not isinstance(msg, dict) or msg.get("jsonrpc") != "2.0" or "id" not in msg:
            return self._json(400, {"jsonrpc": "2.0", "id": None,
                                    "error": {"code": -32600, "message": "Invalid Request"}})
        rid = msg["id"]
        params = msg.get("params") if isinstance(msg.get("params"), dict) else {}
        if msg.get("method") != "tools/call":
            answer = {"jsonrpc": "2.0", "id": rid, "error": {"code": -32601, "message": "Method not found"}}
        else:
            name, args = params.get("name"), params.get("arguments", {})
            if not isinstance(args, dict):
                answer = {"jsonrpc": "2.0", "id": rid, "error": {"code": -32602, "message": "arguments must be an object"}}
            else:
                with s.lock:
                    result = run_tool(name, args) if name in TOOLS else None
                if result is None:
                    answer = {"jsonrpc": "2.0", "id": rid,
                              "error": {"code": -32602, "message": "Tool %s not found" % name}}
                else:
                    answer = {"jsonrpc": "2.0", "id": rid, "result": result}
        with s.lock:
            mode = s.config["answer"]
        if mode == "json":
            return self._json(200, answer)
        text = "event: message\ndata: %s\n\n" % json.dumps(answer)
        self._send(200, text, "text/event-stream", {"cache-control": "no-cache"})

    def _profile(self, parsed, body):
        s = SERVICE
        with s.lock:
            who = s.bearer_ok(self.headers.get("authorization"))
        if who is None:
            return self._json(401, {"error": "invalid_token"})
        try:
            req = json.loads(body)
        except Exception:
            return self._json(400, {"ok": False, "reason": "bad_request"})
        store, visitor = req.get("store"), req.get("visitor_id")
        if not isinstance(store, str) or not isinstance(visitor, str):
            return self._json(400, {"ok": False, "reason": "bad_request"})
        with s.lock:
            usage = s.charge(store)
            fault = take_fault("profile", None, store)
            if fault is None and store not in [x["store"] for x in s.stores]:
                fault = {"fault": "store"}
            elif fault is None and visitor.startswith("unknown"):
                fault = {"fault": "not_found"}
        if fault is not None:
            refusal = FAULTS["profile"][fault["fault"]]
            return self._json(refusal["status"], {"ok": False, "reason": refusal["reason"], "usage": usage})
        n = int(hashlib.sha256(visitor.encode()).hexdigest(), 16)
        first = ["Ada", "Ben", "Chloe", "Dev", "Esme", "Finn"][n % 6]
        self._json(200, {"ok": True, "name": first + " " + "TWXYZ"[n % 5] + ".",
                         "email": first.lower() + "@example.test", "orders": n % 7,
                         "spent": round((n % 4000) / 10.0, 2), "usage": usage})

    def _link(self, parsed, body):
        q = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True))
        s = SERVICE
        with s.lock:
            link = s.links.pop(q.get("t", ""), None) if q.get("t") else None
            if link is None:
                return self._page(400, "This link has expired.")
            result = s.config["link_result"]
            store = link["store"] or s.config["link_store"]
            if result in ("added",) and store not in [x["store"] for x in s.stores]:
                s.stores.append({"store": store, "access_level": "write"})
            iss_mode = s.config["iss"]
        if not link["return_to"] or not RETURN_TO.match(link["return_to"]):
            return self._page(200, "Store %s. You can close this tab." % result)
        back = [("state", link["return_state"] or "")]
        if iss_mode == "base":
            back.append(("iss", s.base))
        elif iss_mode not in ("none", ""):
            back.append(("iss", iss_mode))
        back.append(("result", result))
        if result in ("added", "already", "home"):
            back.append(("store", store))
        self._send(302, b"", None, {"location": link["return_to"] + "?" + urllib.parse.urlencode(back)})

    # control -----------------------------------------------------------
    def _control(self, what, body):
        s = SERVICE
        try:
            arg = json.loads(body) if body else {}
            if not isinstance(arg, dict):
                arg = {}
        except Exception:
            return self._json(400, {"error": "control bodies are JSON"})
        if what == "reset":
            base = s.base
            s.reset()
            s.base = base
            return self._json(200, {"ok": True})
        with s.lock:
            if what == "script":
                s.scripts.setdefault(arg["route"], []).append(arg)
                return self._json(200, {"ok": True})
            if what == "fault":
                known = FAULTS["profile" if arg.get("on") == "profile" else "tool"]
                if arg.get("fault") not in known:
                    return self._json(400, {"error": "faults: " + ", ".join(sorted(known))})
                s.faults.append(dict(arg))
                return self._json(200, {"ok": True})
            if what == "config":
                s.config.update(arg)
                return self._json(200, s.config)
            if what == "grant":
                client = arg.get("client_id", s.client_id)
                return self._json(200, s.mint(client, arg.get("scope", s.config["scope"]), arg.get("expires_in")))
            if what == "expire_access":
                if arg.get("token") in s.access:
                    s.access[arg["token"]]["exp"] = 0
                return self._json(200, {"ok": True})
            if what == "stores":
                if "stores" in arg:
                    s.stores = arg["stores"]
                return self._json(200, {"stores": s.stores})
            if what == "requests":
                return self._json(200, {"requests": s.requests})
            if what == "tokens":
                return self._json(200, {"refresh": s.refresh, "access": s.access})
        return self._json(404, {"error": "unknown control"})


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=18443, help="0 lets the system choose")
    ap.add_argument("--cert-dir", default=None, help="where the test authority and certificate go")
    ap.add_argument("--ready-file", default=None, help="written with {port, base, ca} once listening")
    ap.add_argument("--exit-with-parent", action="store_true", help="stop when the starting process ends")
    opts = ap.parse_args()
    if opts.exit_with_parent:
        parent = os.getppid()

        def watch():
            while os.getppid() == parent:
                time.sleep(0.5)
            os._exit(0)
        threading.Thread(target=watch, daemon=True).start()
    if opts.host not in ("127.0.0.1", "localhost", "::1"):
        sys.exit("the stand-in listens on the loopback interface only")
    cert_dir = opts.cert_dir or tempfile.mkdtemp(prefix="orvane-standin-")
    ca, pem, key = make_certificates(cert_dir)
    server = ThreadingHTTPServer((opts.host, opts.port), Handler)
    server.daemon_threads = True
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(pem, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    SERVICE.base = "https://127.0.0.1:%d" % port if port != 443 else "https://127.0.0.1"
    info = {"port": port, "base": SERVICE.base, "ca": ca, "pid": os.getpid()}
    if opts.ready_file:
        tmp = opts.ready_file + ".tmp"
        with open(tmp, "w") as f:
            json.dump(info, f)
        os.replace(tmp, opts.ready_file)
    print("orvane stand-in listening on %s (test authority %s)" % (SERVICE.base, ca), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
