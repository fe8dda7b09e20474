# A desktop with no tray under Xvfb (openbox, nothing that shows tray icons):
# the app says once that no icon is shown; closing the main window minimises
# it (the process lives, the window manager still lists it, marked hidden);
# a second start shows it again. Then a StatusNotifierWatcher starts with no
# host (a close still minimises), then its host (sni_host.py): the app
# notices, and the next close hides the window, off the window list, as on a
# desktop with a tray.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")
NO_TRAY="no tray icon is shown (no StatusNotifierItem host, no XEmbed tray): closing the main window minimises it"

pf_start_display
pf_start_dbus
pf_start_wm
pf_no_updates

source "$(dirname "$0")/shell_windows.sh"
# The main window, visible or not: the window of our process wider than 600 px.
any_main() {
    local w
    for w in $(xdotool search --name '^Pennyfold$' 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null |
            awk '/Geometry:/ { split($2, s, "x"); if (s[1] > 600) ok = 1 } END { exit !ok }' &&
            { echo "$w"; return; }
    done
}
listed() {  # listed WINDOW: the window manager lists it (_NET_CLIENT_LIST)
    xprop -root _NET_CLIENT_LIST | tr -d ',' | tr ' ' '\n' | grep -qix "$(printf '0x%x' "$1")"
}
marked_hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
iconified() { listed "$1" && marked_hidden "$1" && ! main_shown; }
withdrawn() { ! listed "$1" && main_hidden; }
close_main() { timeout 20 xdotool windowactivate --sync "$(main_window)" key --clearmodifiers alt+F4; }

pf_start app "$APP"
pid=$PF_PID
pf_wait_for "$PF_LOG" "pid=$pid started$" 60 || pf_fail "no started line"
pf_until 30 main_shown || pf_fail "the main window never showed"
pf_until 30 grep -qF "pid=$pid $NO_TRAY" "$PF_LOG" || pf_fail "the app did not say that no tray icon is shown: $(cat "$PF_LOG")"
win=$(main_window)

# No tray: closing minimises.
close_main
pf_until 30 iconified "$win" || pf_fail "closing without a tray did not minimise the main window (listed: $(listed "$win" && echo yes || echo no), state: $(xprop -id "$win" _NET_WM_STATE))"
kill -0 "$pid" 2>/dev/null || pf_fail "closing the main window ended the app"

# A second start shows it.
"$APP" >"$PF_TMP/second.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || pf_fail "the second start ended with $rc"
pf_until 30 main_shown || pf_fail "the second start did not show the minimised window"
marked_hidden "$win" && pf_fail "the shown window is still marked hidden"
pf_shot_drawn no-tray-shown-again  # the page draws again after being minimised
shot=$PF_SCREENSHOTS/no-tray-shown-again.png

# Closing again minimises again, and the line came only once.
close_main
pf_until 30 iconified "$win" || pf_fail "the second close did not minimise the main window"
[ "$(grep -cF "$NO_TRAY" "$PF_LOG")" -eq 1 ] || pf_fail "the no-tray line is not there once: $(cat "$PF_LOG")"
"$APP" >"$PF_TMP/third.out" 2>&1 || pf_fail "the third start failed"
pf_until 30 main_shown || pf_fail "the third start did not show the window"

# A watcher with no host yet (its panel still starting): no icon shows, so a
# close still minimises.
pf_start watcher "${HOST[@]}" watch --no-host
watcher=$PF_PID
pf_wait_for "$PF_TMP/watcher.out" '^registered ' 30 || pf_fail "the item did not register with the watcher"
pf_wait_for "$PF_TMP/watcher.out" '^host asked by .*: no$' 30 || pf_fail "the app never asked whether a host shows the item"
sleep 1  # the watcher's answer reaches the app's loop
close_main
pf_until 30 iconified "$win" || pf_fail "with a watcher but no host the close did not minimise the window"
"$APP" >"$PF_TMP/fourth.out" 2>&1 || pf_fail "the fourth start failed"
pf_until 30 main_shown || pf_fail "the fourth start did not show the window"

# The panel starts: the app notices, and the close hides the window.
kill -USR1 "$watcher"
pf_wait_for "$PF_TMP/watcher.out" '^host asked by .*: yes$' 30 || pf_fail "the app did not notice the host"
sleep 1  # the watcher's answer reaches the app's loop
close_main
pf_until 30 withdrawn "$win" || pf_fail "with a host the close did not hide the window (state: $(xprop -id "$win" _NET_WM_STATE))"
[ -n "$(any_main)" ] || pf_fail "the main window was destroyed"
kill -0 "$pid" 2>/dev/null || pf_fail "hiding the main window ended the app"

pf_stop "$pid" 15 || pf_fail "the app did not end on SIGTERM"
echo "shell no tray: ok ($shot)"
