# Helpers for the road tests that watch the app's own page through a probe:
# source after harness.sh and app_lib.sh.
#   road_probe NAME [JS]        one probe file from JS (a line put first), tests/e2e/NAME_probe.js and
#                               probe_base.js (prints its path)
#   road_step STEP [SECONDS] [FROM]  waits for the probe's "pf-probe STEP {...}" in $PF_TMP/app.out
#                               after line FROM (default 0); prints its report; fails on "pf-probe failed"
#   road_seen STEP EXPR FROM    prints the first "STEP" report after line FROM for which EXPR holds
#                               (fails without one, at once)
#   road_within STEP EXPR SECONDS FROM  the same, waiting up to SECONDS (fails without one then)
#   road_when STEP EXPR [SECONDS] [FROM]  waits for a "STEP" report after line FROM for which the
#                               python EXPR holds over the report's fields; prints the first such
#   road_expect NAME REPORT EXPR...  each python EXPR holds over the report's fields
#   road_same WHAT A B FIELD... each FIELD of the report A is the same in the report B; fails with WHAT
#                               and the fields that differ
#   road_get REPORT EXPR        prints the python EXPR over the report's fields (a list as words)
#   road_click X Y              a click at the main window's pixel X, Y (as a report gives it)
#   road_x_state                the pointer, the window under it, the active one and every shown one
#   road_lines                  how many lines app.out has now (for FROM)
#   road_tool_calls [TOOL]      the tool calls the stand-in has answered (of TOOL, else all)
#   road_tool_times [TOOL]      their arrival times, one a line, seconds
#   road_script_order ID AMOUNT the next tool answer brings a shopper in who orders (ID, AMOUNT) now
#   road_ordered STEP ID AMOUNT [SECONDS] [FROM]  road_step STEP, an order (ID, AMOUNT) put in when the
#                               probe has not told STEP 20 s after FROM (the simulator orders now and then)
#   road_start_app PROBE        the app with the page probe PROBE, once it logged its start; ROAD_APP its pid
#   road_tray_watch             the tray watcher (sni_host.py), for road_start_again
#   road_stores_read [SINCE]    the stores whose visitors were asked for after SINCE (seconds, default 0)
#   road_lasts_start PART       a new user's first start for the lasts roads: the tray watched, the
#                               app with the lasts probe for PART (settings, shop), its shop in;
#                               sets ROAD_APP and ROAD_PROBE (the probe's file)
#   road_start_again PID PROBE  screenshot $ROAD-before, Quit from the tray's menu (the app PID ends
#                               with 0; its output kept as $PF_TMP/first-app.out), and a new start
#                               with PROBE that signs in no more and reads the same stores; sets
#                               ROAD_APP (its pid) and ROAD_AGAIN (the probe's "again" report)

road_probe() {
    local out="$PF_TMP/$1_probe.js"
    { [ -z "${2:-}" ] || printf '%s\n' "$2"; cat "$PF_SOURCE_DIR/tests/e2e/$1_probe.js" "$PF_SOURCE_DIR/tests/e2e/probe_base.js"; } >"$out"
    echo "$out"
}

road_lines() { wc -l <"$PF_TMP/app.out" 2>/dev/null || echo 0; }

# app.out holds TEXT after line FROM. grep reads to the end: a grep -q that
# stopped at the first match would end tail with SIGPIPE once a busy log has
# grown past the pipe's buffer, and pipefail would read that as no match.
road_logged_after() { tail -n +"$(($1 + 1))" "$PF_TMP/app.out" 2>/dev/null | grep -cF -- "$2" >/dev/null; }

# Ends the road when the probe reported its failure after line FROM.
road_probe_failed() {
    if road_logged_after "$1" "pf-probe failed "; then
        pf_screenshot "${ROAD:-road}-failed" >/dev/null
        pf_fail "the probe failed: $(grep -o 'pf-probe failed.*' "$PF_TMP/app.out" | tail -n 1)"
    fi
}

# The probe's last report after line FROM, whatever its step (for a road that times out).
road_last_report() {
    tail -n +"$(($1 + 1))" "$PF_TMP/app.out" 2>/dev/null | grep -o 'pf-probe [^ ]* {.*}' | tail -n 1
}

# The probe told STEP after line FROM.
road_told() { road_logged_after "$2" "pf-probe $1 {"; }

road_step() {
    local step=$1 limit=${2:-120} from=${3:-0} end
    end=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$end" ]; do
        road_probe_failed "$from"
        if road_told "$step" "$from"; then
            tail -n +"$((from + 1))" "$PF_TMP/app.out" | grep -o "pf-probe $step {.*}" | tail -n 1 | sed "s/^pf-probe $step //"
            return 0
        fi
        sleep 0.1
    done
    pf_screenshot "${ROAD:-road}-stuck" >/dev/null
    pf_fail "the page never reached $step in ${limit} s; the probe's last report: $(road_last_report "$from")"
}

road_seen() {
    local shown
    shown=$(tail -n +"$(($3 + 1))" "$PF_TMP/app.out" 2>/dev/null | grep -o "pf-probe $1 {.*}" |
        sed "s/^pf-probe $1 //" | python3 -c '
import json, sys
for line in sys.stdin:
    try:
        if eval(sys.argv[1], dict(json.loads(line))):
            print(line.strip())
            break
    except (ValueError, NameError, KeyError, IndexError, TypeError):
        continue  # a report of another shape' "$2")
    [ -n "$shown" ] && echo "$shown"
}

road_within() {
    local step=$1 expr=$2 limit=$3 from=$4 end=$((SECONDS + $3))
    while [ "$SECONDS" -lt "$end" ]; do
        road_probe_failed "$from"
        road_seen "$step" "$expr" "$from" && return 0
        sleep 0.25
    done
    return 1
}

road_when() {
    road_within "$1" "$2" "${3:-120}" "${4:-0}" && return 0
    pf_screenshot "${ROAD:-road}-stuck" >/dev/null
    pf_fail "the page never showed $1 with $2 in ${3:-120} s; its last: $(grep -o "pf-probe $1 {.*}" "$PF_TMP/app.out" | tail -n 1); the probe's last report: $(road_last_report "${4:-0}")"
}

road_get() {
    python3 -c '
import json, sys
v = eval(sys.argv[2], dict(json.loads(sys.argv[1])))
print(" ".join(map(str, v)) if isinstance(v, (list, tuple)) else v)' "$1" "$2" || pf_fail "no $2 in $1"
}

# The display's state in a line, for a road whose clicks went unseen: the pointer and the
# window under it, the active window, and each shown window's name, place and size.
road_x_state() {
    local X=? Y=? WINDOW=? w
    eval "$(timeout 5 xdotool getmouselocation --shell 2>/dev/null | grep -E '^(X|Y|WINDOW)=[0-9]+$')"
    printf 'pointer %s,%s over %s "%s"; active "%s"; shown:' "$X" "$Y" "$WINDOW" \
        "$(timeout 5 xdotool getwindowname "$WINDOW" 2>/dev/null)" \
        "$(timeout 5 xdotool getactivewindow getwindowname 2>/dev/null)"
    for w in $(timeout 5 xdotool search --onlyvisible --name . 2>/dev/null); do
        printf ' [%s "%s" %s]' "$w" "$(timeout 5 xdotool getwindowname "$w" 2>/dev/null)" \
            "$(timeout 5 xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/^ *Position: \([^ ]*\).*/at \1/p; s/^ *Geometry: /size /p' | tr '\n' ' ')"
    done
    echo
}

road_click() {
    local w
    w=$(pf_main_window)
    [ -n "$w" ] || pf_fail "no main window to click in"
    timeout 20 xdotool windowactivate --sync "$w" mousemove --window "$w" "$1" "$2" click 1 ||
        pf_fail "the click at $1, $2 failed"
}

road_expect() {
    local name=$1 shown=$2
    shift 2
    python3 - "$shown" "$@" <<'PY' || pf_fail "$name: $shown"
import json, sys
s = json.loads(sys.argv[1])
bad = [e for e in sys.argv[2:] if not eval(e, {}, s)]
if bad:
    sys.exit("not so: " + "; ".join(bad))
PY
}

road_same() {
    local what=$1
    shift
    python3 - "$@" <<'PY' || pf_fail "$what"
import json, sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
bad = [k for k in sys.argv[3:] if a.get(k) != b.get(k)]
for k in bad:
    print("%s before: %s\n%s after:  %s" % (k, json.dumps(a.get(k)), k, json.dumps(b.get(k))), file=sys.stderr)
sys.exit("not the same: %s" % bad if bad else 0)
PY
}

road_tool_times() {
    pf_control requests | python3 -c '
import json, sys
want = sys.argv[1] if len(sys.argv) > 1 else ""
for r in json.load(sys.stdin)["requests"]:
    if r["path"] != "/mcp" or not r["body"]:
        continue
    name = json.loads(r["body"]).get("params", {}).get("name")
    if not want or name == want:
        print("%.3f" % r["at"])' "${1:-}"
}

road_tool_calls() { road_tool_times "${1:-}" | wc -l; }

road_script_order() {
    local answer
    pf_control requests >"$PF_TMP/requests.json"
    answer=$(python3 - "$1" "$2" "$(pf_control config '{}')" "$PF_TMP/requests.json" <<'PY'
import datetime, json, sys, time, zoneinfo
oid, amount, config = sys.argv[1], float(sys.argv[2]), json.loads(sys.argv[3])
reqs = json.load(open(sys.argv[4]))["requests"]
calls = [json.loads(r["body"]) for r in reqs if r["path"] == "/mcp" and r["body"]]
reads = [c["params"].get("arguments", {}) for c in calls if c.get("params", {}).get("name") == "get_visitor_activity"]
cursor = next((a["cursor"] for a in reversed(reads) if isinstance(a.get("cursor"), str)), "c-0")
iso = lambda t: datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%fZ")
now, vid = time.time(), "v-order-" + oid
event = lambda n, kind, t, **more: dict({"id": "e-%s-%d" % (oid, n), "at": iso(t), "type": kind,
                                          "visitor_id": vid, "session_id": "s-" + vid}, **more)
product = {"handle": "clay-mug", "title": "Clay Mug", "price": amount, "image": "https://cdn.example.test/clay-mug.jpg"}
events = [event(1, "session_start", now - 3), event(2, "cart_add", now - 2, product=product),
          event(3, "purchase", now - 1, order={"id": oid, "amount": amount,
                "products": [{"handle": "clay-mug", "title": "Clay Mug"}]}, amount=amount)]
session = {"customer": False, "returning": False, "device": "desktop", "browser": "Firefox", "city": "Leeds",
           "country": "GB", "referrer": "", "utm": {"source": "", "medium": "", "campaign": ""},
           "visit_started_at": iso(now - 3)}
structured = {"events": events, "sessions": {vid: session}, "cursor": cursor, "more": False}
# the month the credits reset after, in the store's own zone (as the stand-in counts it)
today = datetime.datetime.now(zoneinfo.ZoneInfo("Europe/London")).date()
first = (today.replace(day=1) + datetime.timedelta(days=32)).replace(day=1).isoformat()
store = config.get("own_store", "")
usage = {"limit": config.get("credits", 1000), "used": len(calls) + 1, "extra_left": 0, "resets_on": first,
         "free_resets": 1, "free_resets_expire": first, "store": store,
         "settings_url": "https://admin.shopify.com/store/%s/apps/orvane/app/settings/mcp" % store}
result = {"content": [{"type": "text", "text": json.dumps(structured)}], "structuredContent": structured,
          "isError": False, "_meta": {"orvane/usage": usage}}
message = json.dumps({"jsonrpc": "2.0", "id": 0, "result": result}).replace('"id": 0', '"id": {id}', 1)
print(json.dumps({"route": "/mcp", "content_type": "text/event-stream",
                  "lines": ["event: message\n", "data: " + message + "\n\n"]}))
PY
) || pf_fail "could not make the order's answer"
    pf_control script "$answer" >/dev/null
}

road_ordered() {
    local step=$1 from=${5:-0}
    pf_until 20 road_told "$step" "$from" 2>/dev/null || road_script_order "$2" "$3"
    road_step "$step" "${4:-120}" "$from"
}

road_start_app() {
    pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$1" "$APP"
    ROAD_APP=$PF_PID
    pf_wait_for "$PF_LOG" "pid=$ROAD_APP started$" 60 || pf_fail "no started line"
}

ROAD_HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")

road_tray_watch() {
    pf_start watcher "${ROAD_HOST[@]}" watch
    pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray watcher did not start"
}

road_stores_read() {
    pf_control requests | python3 -c '
import json, sys
since = float(sys.argv[1])
calls = [json.loads(r["body"]) for r in json.load(sys.stdin)["requests"] if r["path"] == "/mcp" and r["body"] and r["at"] > since]
print(" ".join(sorted({c["params"].get("arguments", {}).get("store", "") for c in calls
                       if c.get("params", {}).get("name") == "get_visitor_activity"})))' "${1:-0}"
}

road_lasts_start() {
    pf_e2e_init
    pf_new_user_setup
    road_tray_watch
    ROAD_PROBE=$(road_probe lasts "const LASTS_PART = '$1';")
    road_start_app "$ROAD_PROBE"
    road_step shop 240 >/dev/null
}

road_start_again() {
    local service rc before since
    # the window catches up with the page
    pf_shot_drawn "$ROAD-before"
    pf_until 30 grep -q '^registered ' "$PF_TMP/watcher.out" || pf_fail "the tray item never registered"
    service=$(sed -n 's/^registered \([^ ]*\) .*/\1/p' "$PF_TMP/watcher.out" | tail -n1)
    "${ROAD_HOST[@]}" menu "$service" Quit || pf_fail "the tray menu's Quit failed"
    wait "$1"
    rc=$?
    [ "$rc" -eq 0 ] || pf_fail "Quit ended the app with $rc"
    mv "$PF_TMP/app.out" "$PF_TMP/first-app.out"
    before=$(road_stores_read)
    [ -n "$before" ] || pf_fail "no store was read before the Quit"
    since=$(date +%s)
    road_start_app "$2"
    ROAD_AGAIN=$(road_step again 180) || exit 1
    [ "$(grep -c '/authorize?' "$PF_BROWSER/opened")" -eq 1 ] || pf_fail "the new start signed in again"
    # a function, so that each try reads the stand-in's log again
    read_since_start() { [ -n "$(road_stores_read "$since")" ]; }
    pf_until 60 read_since_start || pf_fail "the new start read no store"
    [ "$(road_stores_read "$since")" = "$before" ] || pf_fail "the new start read $(road_stores_read "$since"), not $before"
}
