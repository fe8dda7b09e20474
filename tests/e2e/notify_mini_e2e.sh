# A connected store's visits through the real app, its own page and the
# stand-in service, with the main window put away: the page raises desktop
# notifications that reach the session's notification server with the store's
# name escaped for the server's markup ("Fern & Moss"), naming the app's icon
# and desktop entry and offering a default action; a burst of one kind
# replaces the one still on screen instead of stacking. The small window,
# opened from the tray, shows the same store's news; a click on a
# notification brings the main window forward.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/shell_windows.sh"
pf_e2e_init
pf_new_user_setup
HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")

pf_start notifications /usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$PF_TMP/notifications.jsonl"
server=$PF_PID
pf_wait_for "$PF_TMP/notifications.out" '^ready' 20 || pf_fail "the stand-in notification server did not start"
pf_start watcher "${HOST[@]}" watch
pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray watcher did not start"
pf_control config '{"store_names": {"spring-garden": "Fern & Moss"}}' >/dev/null

pf_start app "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_until 60 pf_main_window_shows || pf_fail "the main window never showed"
pf_until 90 pf_welcome_button_shows || pf_fail "the welcome screen never showed its connect button"

# Connect the store: sign in, take the first kind of shop, open the shop.
pf_connect_new_user notify-mini

# Put the main window away (closing only hides it); what comes in now is told.
: >"$PF_TMP/notifications.jsonl"
timeout 20 xdotool windowactivate --sync "$(pf_main_window)" key --clearmodifiers alt+F4
pf_until 10 main_hidden || pf_fail "closing did not put the main window away"
pf_wait_for "$PF_TMP/notifications.jsonl" 'Fern' 120 || pf_fail "no notification came while the window was away: $(cat "$PF_TMP/notifications.jsonl")"
python3 - "$PF_TMP/notifications.jsonl" <<'PY' || pf_fail "notifications arrived wrong: $(cat "$PF_TMP/notifications.jsonl")"
import json, sys
got = [json.loads(l) for l in open(sys.argv[1])]
titles = ("A shopper came in", "A customer came in", "A shopper left", "A customer left", "A shopper added to cart",
          "A customer added to cart", "New order", "Landed on a broken link", "Search with no results")
bad = [g for g in got if g["summary"] not in titles or not g["body"].endswith("Fern &amp; Moss")]
sys.exit("unexpected: %s" % bad if bad or not got else 0)
PY

# The server's view of the burst: once a kind came twice, each kind has one
# notification on screen, every later one of a kind replacing it.
kind_came_twice() {
    python3 -c 'import json, sys, collections
n = collections.Counter(json.loads(l)["summary"] for l in open(sys.argv[1]))
sys.exit(0 if n and max(n.values()) > 1 else 1)' "$PF_TMP/notifications.jsonl"
}
pf_until 120 kind_came_twice || pf_fail "no kind came twice: $(cat "$PF_TMP/notifications.jsonl")"
python3 - "$PF_TMP/notifications.jsonl" <<'PY' || pf_fail "the burst stacked or lacks the app's names: $(cat "$PF_TMP/notifications.jsonl")"
import json, sys
got = [json.loads(l) for l in open(sys.argv[1])]
bad = [g for g in got if (g["app"], g["app_icon"], g["desktop_entry"]) != ("Pennyfold", "pennyfold", "pennyfold")
       or "default" not in g["actions"]]
on_screen = {}
for g in got:
    first = g["summary"] not in on_screen
    if g["replaces_id"] != (0 if first else on_screen[g["summary"]]):
        bad.append(g)
    on_screen.setdefault(g["summary"], g["id"])
ids = {}
for g in got:
    ids.setdefault(g["summary"], set()).add(g["id"])
bad += [s for s, i in ids.items() if len(i) != 1]
sys.exit("unexpected: %s" % bad if bad else 0)
PY

# The tray's click opens the small window: the store's news, with its name.
service=$(sed -n 's/^registered \([^ ]*\) .*/\1/p' "$PF_TMP/watcher.out" | head -n1)
[ -n "$service" ] || pf_fail "the tray item never registered"
"${HOST[@]}" activate "$service" 1400 890 || pf_fail "the tray's Activate failed"
pf_until 30 mini_shown || pf_fail "the small window did not show"
mini=""
for w in $(visible); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 380x528' && mini=$w
done
shows_news() {
    import -window "$mini" "$PF_SCREENSHOTS/notify-mini-small-window.png" 2>/dev/null || return 1
    [ "$(identify -format %k "$PF_SCREENSHOTS/notify-mini-small-window.png")" -gt 3000 ]
}
pf_until 60 shows_news || pf_fail "the small window stayed empty"
sleep 3  # let the news settle their pictures before the picture that is looked at
import -window "$mini" "$PF_SCREENSHOTS/notify-mini-small-window.png" || pf_fail "no picture of the small window"
pf_not_blank "$PF_SCREENSHOTS/notify-mini-small-window.png"

# A click on the newest notification: the main window comes forward.
kill -USR1 "$server"
pf_wait_for "$PF_TMP/notifications.out" '^clicked ' 20 || pf_fail "the server clicked nothing"
pf_until 30 main_shown || pf_fail "the click did not bring the main window forward"
pf_until 10 mini_hidden || pf_fail "the small window stayed beside the main one"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "notify and small window: ok"
