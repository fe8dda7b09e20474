# The activity feed through the real shell: the driver page signs in with
# the page's account, polls get_visitor_activity twice with ActivityFeed, and
# notes every ActivityEvent. The events must be the stand-in's own answers
# (read back here straight from the service), in time order, each with its
# visitor made from the visit's session; the second poll goes on from the
# cursor.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_service_world

pf_run_feed
token=$(pf_control grant | python3 -c 'import json,sys; print(json.load(sys.stdin)["access_token"])')

python3 - "$PF_TMP/notes" "$PF_TMP/requests.json" "$PF_STANDIN" "$PF_STANDIN_CA" "$token" <<'PY' || pf_fail "the feed does not match the service's answers"
import datetime, json, ssl, sys, urllib.request

notes_file, requests_file, base, ca, token = sys.argv[1:6]
notes = open(notes_file).read().splitlines()

def fail(text):
    print("feed check: " + text, file=sys.stderr)
    sys.exit(1)

# The service's own events, from the start, straight from the tool endpoint.
body = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {
    "name": "get_visitor_activity", "arguments": {"store": "spring-garden", "cursor": "c-0", "limit": 500}}})
req = urllib.request.Request(base + "/mcp", data=body.encode(), method="POST", headers={
    "authorization": "Bearer " + token, "content-type": "application/json",
    "accept": "application/json, text/event-stream", "mcp-protocol-version": "2025-06-18"})
text = urllib.request.urlopen(req, context=ssl.create_default_context(cafile=ca), timeout=20).read().decode()
data = next(json.loads(l[5:]) for l in text.splitlines() if l.startswith("data:"))
raw = data["result"]["structuredContent"]
sessions = raw["sessions"]

def ms(at):
    t = datetime.datetime.strptime(at, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)
    return int(t.timestamp() * 1000)

raw_events = [(ms(e["at"]), e) for e in raw["events"]]
by_key = {}
for t, e in raw_events:
    by_key.setdefault(e["visitor_id"], []).append((t, e))

# What the page makes of the stand-in's raw events (it sends none the page drops).
ACTIVITY = {"session_start": "enter", "cart_add": "add_to_cart", "page_scrolled": "scroll",
            "quick_view": "product_view", "checkout_clicked": "checkout", "purchase": "order"}
SURFACE = {"pdp": "product_view", "plp": "collection"}
def activity_of(e):
    if e["type"] == "page_view":
        return SURFACE.get(e.get("surface"))
    if e["type"] == "search":
        return "no_results" if e.get("zero_results") or e.get("results") == 0 else "search"
    return ACTIVITY.get(e["type"])

polls = {1: [], 2: []}
visitors = {}
cursors = []
for n in notes:
    p = n.split(" ")
    if p[0] == "ev":
        polls[int(p[1])].append((int(p[2]), p[3], p[4]))
    elif p[0] == "visitor":
        visitors[p[1]] = dict(kv.split("=", 1) for kv in p[2:])
    elif n.startswith("feed cursor "):
        cursors.append(p[2])
first = polls[1]
if not first:
    fail("the first poll gave no events")

def matching(t, vid, activity):
    return [e for rt, e in by_key.get(vid, []) if abs(rt - t) <= 1 and activity_of(e) == activity]

for poll, events in polls.items():
    times = [t for t, _, _ in events]
    if times != sorted(times):
        fail("poll %d is not in time order" % poll)
    for i, (t, act, vid) in enumerate(events):
        if matching(t, vid, act):
            continue
        later = [x for x in events[i + 1:] if x[2] == vid]
        if act == "enter" and later and later[0][0] == t + 1 and matching(t + 1, vid, later[0][1]):
            continue  # the visit's synthetic arrival, just before its first step
        fail("poll %d: %s of %s at %d is not one of the service's events" % (poll, act, vid, t))
    if len(set(events)) != len(events):
        fail("poll %d repeats an event" % poll)
if set(polls[1]) & set(polls[2]):
    fail("the second poll repeats events of the first")

# Nothing the page can show was left out between its first and last step.
shown = {(t, vid) for t, _, vid in first}
steps = [t for t, act, _ in first if act != "enter"]
low, high = min(steps), max(steps)
for t, e in raw_events:
    if low <= t <= high and activity_of(e) is not None and e["type"] != "session_start" and (t, e["visitor_id"]) not in shown:
        fail("the service's %s of %s at %d is missing" % (e["type"], e["visitor_id"], t))

# Each visitor is made from its session; its look from its id.
SKIN = ["#f3d2b4", "#e8b98f", "#d19a6e", "#a8704a", "#7c4f33", "#f0c9a8"]
def fnv1a(s):
    h = 2166136261
    for c in s.encode("utf-16-le")[::2]:
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h
seen = {vid for evs in polls.values() for _, _, vid in evs}
if seen != set(visitors):
    fail("visitors noted %s, in events %s" % (sorted(visitors), sorted(seen)))
for vid, v in visitors.items():
    s = sessions.get(vid)
    if s is None:
        fail("no session for " + vid)
    want = {"returning": str(s["returning"]).lower(), "device": "mobile" if s["device"] in ("mobile", "tablet") else "desktop",
            "city": s["city"].replace(" ", "_") or "-", "look": SKIN[fnv1a(vid) % 6]}
    got = {k: v[k] for k in want}
    if got != want:
        fail("visitor %s is %s, its session says %s" % (vid, got, want))
    if v["signedIn"] == "true" and not s["customer"]:
        fail("visitor %s signed in without being a customer" % vid)

# The first poll asks for the last five minutes, the second goes on from its cursor.
calls = []
for r in json.load(open(requests_file))["requests"]:
    if r["path"] != "/mcp" or not r["body"]:
        continue
    params = json.loads(r["body"]).get("params", {})
    if params.get("name") == "get_visitor_activity":
        calls.append(params.get("arguments"))
if len(calls) < 2:
    fail("the feed made %d calls" % len(calls))
if calls[0] != {"store": "spring-garden", "since_minutes": 5, "limit": 500}:
    fail("first arguments %s" % calls[0])
if calls[1] != {"store": "spring-garden", "cursor": cursors[0], "limit": 500}:
    fail("second arguments %s after cursor %s" % (calls[1], cursors[0]))
print("feed: %d + %d events of %d visitors match the service" % (len(polls[1]), len(polls[2]), len(visitors)))
PY
pf_stop "$PF_APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "page feed: ok"
