# What lasts through Quit and a new start of the real app: the connected store
# (the shop opens again without a sign-in and reads the same store), the
# settings changed (both speeds) and everything the page keeps in its
# storage.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=lasts-e2e
pf_e2e_init
pf_new_user_setup
HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")
pf_start watcher "${HOST[@]}" watch
pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray watcher did not start"
probe=$(road_probe lasts)

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$probe" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
first=$(road_step set 240) || exit 1
road_expect set "$first" 'rate == "6"' 'hidden == "4"'
pf_not_blank "$(pf_screenshot lasts-e2e-before)"

# Quit from the tray's menu.
pf_until 30 grep -q '^registered ' "$PF_TMP/watcher.out" || pf_fail "the tray item never registered"
service=$(sed -n 's/^registered \([^ ]*\) .*/\1/p' "$PF_TMP/watcher.out" | tail -n1)
"${HOST[@]}" menu "$service" Quit || pf_fail "the tray menu's Quit failed"
wait "$app"
rc=$?
[ "$rc" -eq 0 ] || pf_fail "Quit ended the app with $rc"
mv "$PF_TMP/app.out" "$PF_TMP/first-app.out"
# The stores read so far, for the new start to read the same.
stores_read() {
    pf_control requests | python3 -c '
import json, sys
since = float(sys.argv[1])
calls = [json.loads(r["body"]) for r in json.load(sys.stdin)["requests"] if r["path"] == "/mcp" and r["body"] and r["at"] > since]
print(" ".join(sorted({c["params"].get("arguments", {}).get("store", "") for c in calls
                       if c.get("params", {}).get("name") == "get_visitor_activity"})))' "$1"
}
before=$(stores_read 0)
[ -n "$before" ] || pf_fail "no store was read before the Quit"
restart_at=$(date +%s)

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$probe" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line after the new start"
again=$(road_step again 180) || exit 1
[ "$(grep -c '/authorize?' "$PF_BROWSER/opened")" -eq 1 ] || pf_fail "the new start signed in again"
pf_until 60 test -n "$(stores_read "$restart_at")" || pf_fail "the new start read no store"
[ "$(stores_read "$restart_at")" = "$before" ] || pf_fail "the new start read $(stores_read "$restart_at"), not $before"
python3 - "$first" "$again" <<'PY' || pf_fail "something did not last"
import json, sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
bad = [k for k in ("rate", "hidden") if a[k] != b[k]]
bad += ["stored " + k for k in a["storage"] if k not in b["storage"]]
sys.exit("lost: %s\nbefore %s\nafter %s" % (bad, a, b) if bad else 0)
PY
sleep 3
pf_not_blank "$(pf_screenshot lasts-e2e-after)"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "what lasts: ok"
