# The activity feed through the real shell when one answer carries numbers
# no double can hold (1e400, -1e400, a 400-digit integer): the page still
# gets that answer, each such field is unknown, the event whose id was such
# a number is skipped, the others are shown, and the next poll goes on from
# that answer's cursor instead of asking the same again.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_service_world

# The first visitor-activity answer, as the service would stream it.
answer=$(python3 - <<'PY'
import datetime, json
now = datetime.datetime.now(datetime.timezone.utc)
at = lambda s: (now - datetime.timedelta(seconds=s)).strftime("%Y-%m-%dT%H:%M:%S.000Z")
big = "1" + "7" * 399
events = [
    {"id": "odd-1", "at": at(50), "type": "session_start", "visitor_id": "v-odd"},
    {"id": "odd-2", "at": at(40), "type": "purchase", "visitor_id": "v-odd", "amount": "@-1e400@",
     "order": {"id": "gid://shopify/Order/77", "amount": "@1e400@", "products": [{"handle": "mug", "title": "Mug"}]}},
    {"id": "@" + big + "@", "at": at(30), "type": "cart_add", "visitor_id": "v-odd"},
    {"id": "odd-4", "at": at(20), "type": "page_scrolled", "visitor_id": "v-odd", "percent": "@" + big + "@"},
    {"id": "odd-5", "at": at(10), "type": "search", "visitor_id": "v-odd", "query": "mugs", "results": "@1e400@"},
]
page = {"events": events, "sessions": {"v-odd": {"customer": False, "returning": True, "device": "mobile",
        "city": "Leeds", "country": "GB"}}, "cursor": "c-0", "more": False}
result = {"content": [{"type": "text", "text": "visitor activity"}], "structuredContent": page, "isError": False}
message = json.dumps({"jsonrpc": "2.0", "id": "@{id}@", "result": result}, separators=(",", ":"))
for raw in ("-1e400", "1e400", big, "{id}"):
    message = message.replace('"@%s@"' % raw, raw)
print(json.dumps({"route": "/mcp", "tool": "get_visitor_activity", "status": 200,
                  "content_type": "text/event-stream", "lines": ["event: message\n", "data: " + message + "\n\n"]}))
PY
)
pf_control script "$answer" >/dev/null

pf_run_feed

python3 - "$PF_TMP/notes" "$PF_TMP/requests.json" <<'PY' || pf_fail "the odd answer was not read as it should be"
import json, sys
notes = open(sys.argv[1]).read().splitlines()
def fail(text):
    print("odd numbers: " + text, file=sys.stderr)
    sys.exit(1)
first = [n.split(" ")[3] for n in notes if n.startswith("ev 1 ") and n.endswith(" v-odd")]
if first != ["enter", "order", "scroll", "search"]:
    fail("the first poll showed %s of the visitor" % first)
cursors = [n.split(" ")[2] for n in notes if n.startswith("feed cursor ")]
if cursors[:1] != ["c-0"]:
    fail("the cursor after the first poll is %s" % cursors)
calls = []
for r in json.load(open(sys.argv[2]))["requests"]:
    if r["path"] == "/mcp" and r["body"]:
        params = json.loads(r["body"]).get("params", {})
        if params.get("name") == "get_visitor_activity":
            calls.append(params.get("arguments"))
if len(calls) < 2 or calls[1] != {"store": "spring-garden", "cursor": "c-0", "limit": 500}:
    fail("the next poll asked %s" % calls[1:2])
print("odd numbers: the answer was shown without its unreadable event, and the feed went on")
PY
pf_stop "$PF_APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "page feed with odd numbers: ok"
