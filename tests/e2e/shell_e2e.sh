# The app itself under Xvfb with a window manager and a tray (sni_host.py):
# one running copy (a second start hands over, exits 0 and writes nothing),
# closing the main window only hides it, and SIGTERM ends with the
# exit-request line.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
LOG="$XDG_DATA_HOME/io.dovrin.lumiskpevex/lifecycle.log"

# Start-up failure: no desktop to show windows on.
env -u DISPLAY -u WAYLAND_DISPLAY "$APP" >"$PF_TMP/nodisplay.out" 2>&1
rc=$?
[ "$rc" -eq 101 ] || pf_fail "without a display the app ended with $rc, not 101"
grep -q "could not start" "$PF_TMP/nodisplay.out" || pf_fail "no start-up failure on standard error"
[ ! -e "$LOG" ] || pf_fail "a failed start wrote to the lifecycle log"

pf_start_display
pf_start_dbus
pf_start_wm

visible_main() { xdotool search --onlyvisible --name '^Pennyfold$' 2>/dev/null | head -n 1; }
wait_visible() {  # wait_visible yes|no
    local i w
    for (( i=0; i<300; i++ )); do
        w=$(visible_main)
        if [ "$1" = yes ] && [ -n "$w" ]; then return 0; fi
        if [ "$1" = no ] && [ -z "$w" ]; then return 0; fi
        sleep 0.1
    done
    return 1
}

pf_start watcher /usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py" watch
pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray watcher did not start"
pf_start app "$APP"
pid=$PF_PID
pf_wait_for "$LOG" "pid=$pid started$" 60 || pf_fail "no started line"
wait_visible yes || pf_fail "the main window never showed"
# the started line, after the line naming the renderer path the shell chose
[ "$(grep -vc ' renderer ' "$LOG")" -eq 1 ] || pf_fail "more than the started line: $(cat "$LOG")"
[ "$(grep -c ' renderer ' "$LOG")" -eq 1 ] || pf_fail "no renderer line: $(cat "$LOG")"

# Closing the main window (the window manager's close) only hides it, once
# the app knows that a panel shows its icon.
pf_wait_for "$PF_TMP/watcher.out" '^host asked by ' 30 || pf_fail "the app never asked whether a host shows its icon"
win=$(visible_main)
timeout 20 xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
wait_visible no || pf_fail "closing the main window did not hide it"
kill -0 "$pid" 2>/dev/null || pf_fail "closing the main window ended the app"
xdotool search --name '^Pennyfold$' >/dev/null || pf_fail "the main window was destroyed"

# A second start hands over and ends with 0, logging nothing of its own.
"$APP" >"$PF_TMP/second.out" 2>&1 &
second=$!
wait "$second"
rc=$?
[ "$rc" -eq 0 ] || pf_fail "the second start ended with $rc"
pf_wait_for "$LOG" "pid=$pid started again while running: showed the window instead$" 30 ||
    pf_fail "the running copy did not log the second start"
grep -q "pid=$second " "$LOG" && pf_fail "the second start wrote to the log: $(cat "$LOG")"
wait_visible yes || pf_fail "the second start did not bring the main window back"
kill -0 "$pid" 2>/dev/null || pf_fail "the running copy ended"
shot=$(pf_screenshot shell-main)
pf_not_blank "$shot"

# SIGTERM: the exit request without a code, then "exited", code 0.
pf_quits_normally "$pid"
echo "shell: ok"
