# The self-test's demo store through the real shell: in self-test mode the
# driver page's account is the memory account on the demo store, the demo
# feed makes visits, a previewed sound plays without an error, and a desktop
# notification reaches the session's notification server.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_display
pf_start_dbus
pf_start notifications /usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$PF_TMP/notifications.jsonl"
pf_wait_for "$PF_TMP/notifications.out" '^ready' 20 || pf_fail "the stand-in notification server did not start"
pf_no_updates

pf_start_app app first demo
pf_wait_note '^demo done$' 90 || pf_fail "the demo scenario never finished"
pf_notes >"$PF_TMP/notes"
grep -qx 'demo account memory in-memory store=bramble-and-button credits=700' "$PF_TMP/notes" \
    || pf_fail "not the demo store: $(grep '^demo account' "$PF_TMP/notes")"
grep -qE '^demo feed events=[0-9]+ visitors=[0-9]+ kinds=[0-9]+ ordered=true$' "$PF_TMP/notes" \
    || pf_fail "the feed note is missing: $(cat "$PF_TMP/notes")"
read -r events visitors kinds < <(sed -n 's/^demo feed events=\([0-9]*\) visitors=\([0-9]*\) kinds=\([0-9]*\).*/\1 \2 \3/p' "$PF_TMP/notes")
(( events >= 20 && visitors >= 10 && kinds >= 5 )) || pf_fail "too quiet a demo: $events events, $visitors visitors, $kinds kinds"
grep -q '^demo sound ok' "$PF_TMP/notes" || pf_fail "the sound failed: $(grep '^demo sound' "$PF_TMP/notes")"
grep -qx 'demo notify allowed=true' "$PF_TMP/notes" || pf_fail "notifications not allowed"
pf_wait_for "$PF_TMP/notifications.jsonl" 'New order' 20 || pf_fail "the notification never arrived"
python3 - "$PF_TMP/notifications.jsonl" <<'PY' || pf_fail "the notification arrived wrong: $(cat "$PF_TMP/notifications.jsonl")"
import json, sys
got = [json.loads(l) for l in open(sys.argv[1])]
sys.exit(0 if [(g["summary"], g["body"]) for g in got] == [("New order", "$192.98 · Bramble and Button")] else 1)
PY
pf_stop "$PF_APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "page demo: ok"
