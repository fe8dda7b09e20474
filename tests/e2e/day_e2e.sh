# A day with one store through the real app, its own page and the stand-in:
# a new user connects and presses once in the window (the page starts its
# audio on the first press); an order comes in (put in by the script when the
# visitor simulator brings none soon); it rings, is counted, gets its feed row
# and lands on the till (screenshot day-e2e-order, to be looked at). With the
# main window put away, the next order is told as "New order", and the tray's
# click opens the small window listing that order with its amount. Shown
# again from the tray's menu, the main window rings with the next order
# without another press.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/shell_windows.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=day-e2e
pf_e2e_init
pf_new_user_setup
HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")

pf_start notifications /usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$PF_TMP/notifications.jsonl"
pf_wait_for "$PF_TMP/notifications.out" '^ready' 20 || pf_fail "the stand-in notification server did not start"
pf_start watcher "${HOST[@]}" watch
pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray watcher did not start"

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$(road_probe day)" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"

shown=$(road_step live 180) || exit 1
# The user's first press, on the speed card's status.
at=$(echo "$shown" | python3 -c 'import json,sys; s=json.load(sys.stdin); print(s["x"], s["y"])')
# shellcheck disable=SC2086
timeout 20 xdotool mousemove --window "$(pf_main_window)" $at click 1 mousemove 2 2 || pf_fail "the press failed"
road_step pressed 30 >/dev/null || exit 1
shown=$(road_ordered order o-road-1 64.5 90 "$(road_lines)") || exit 1
road_expect order "$shown" 'int(orders) > before' 'revenue != "$0"' 'all(r["amount"] != "" for r in rows)' 'rang'
# the window catches up with the page: pictures until one shows the drawn shop
pf_until 30 pf_shop_shows day-e2e-order || pf_fail "the shop with the order is not drawn (see day-e2e-order)"
pf_not_blank "$PF_SCREENSHOTS/day-e2e-order.png"

# Put the main window away: the next order is told (the order put in before may be that one).
: >"$PF_TMP/notifications.jsonl"
timeout 20 xdotool windowactivate --sync "$(pf_main_window)" key --clearmodifiers alt+F4
pf_until 10 main_hidden || pf_fail "closing did not put the main window away"
road_script_order o-road-2 18.5
pf_wait_for "$PF_TMP/notifications.jsonl" '"New order"' 90 ||
    pf_fail "no New order notification while the window was away: $(cat "$PF_TMP/notifications.jsonl")"

# The tray's click opens the small window with that order, its amount at the row's end.
service=$(sed -n 's/^registered \([^ ]*\) .*/\1/p' "$PF_TMP/watcher.out" | head -n1)
[ -n "$service" ] || pf_fail "the tray item never registered"
from=$(road_lines)
"${HOST[@]}" activate "$service" 1400 890 || pf_fail "the tray's Activate failed"
pf_until 30 mini_shown || pf_fail "the small window did not show"
shown=$(road_step mini 60 "$from") || exit 1
told=$(python3 -c '
import json, sys
got = [json.loads(l) for l in open(sys.argv[1])]
print(next(g["body"].split(" · ")[0] for g in got if g["summary"] == "New order"))' "$PF_TMP/notifications.jsonl")
# The visitor simulator's own orders may come after the told one and push it
# down the small window's short list: its orders must show with their amounts.
road_expect mini "$shown" 'orders != "0"' 'len(news) >= 1 and all(n["amount"] != "" for n in news)'
echo "the order told: $told; the small window's orders: $shown"

# the small window at its size, and its picture drawn (pictures until one is)
mini_window() {
    local w
    for w in $(visible); do
        xdotool getwindowgeometry "$w" | grep -q 'Geometry: 380x528' && { echo "$w"; return 0; }
    done
    return 1
}
mini_drawn() {
    local w
    w=$(mini_window) || return 1
    import -window "$w" "$PF_SCREENSHOTS/day-e2e-small-window.png" 2>/dev/null &&
        [ "$(identify -format %k "$PF_SCREENSHOTS/day-e2e-small-window.png")" -gt 8 ]
}
pf_until 30 mini_drawn || pf_fail "no drawn picture of the small window"
pf_not_blank "$PF_SCREENSHOTS/day-e2e-small-window.png"

# The main window shown again from the tray's menu rings with the next order, with no new press.
from=$(road_lines)
"${HOST[@]}" menu "$service" "Open Pennyfold" || pf_fail "the tray menu's Open failed"
pf_until 30 main_shown || pf_fail "the main window did not show again"
road_step shown 60 "$from" >/dev/null || exit 1  # the page knows it is seen: the next order is one it waits for
road_script_order o-road-3 27
shown=$(road_step back 120 "$from") || exit 1
road_expect back "$shown" 'rang' 'hidden > 1500'
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "a day with one store: ok"
