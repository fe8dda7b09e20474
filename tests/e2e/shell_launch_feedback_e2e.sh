# Launch feedback on X11: a launcher that starts the app with a startup id
# (DESKTOP_STARTUP_ID, as for StartupNotify=true) waits for the app's
# "remove" message for that id before it ends its busy cursor. The first
# start sends it when its window maps; a second start hands its id to the
# running copy, which shows its window with it and sends "remove" for the
# second id too, whether the window was put away or already shown. A start
# with no id still shows the window.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
pf_start_display
pf_start_dbus
pf_start_wm
pf_no_updates
source "$(dirname "$0")/shell_windows.sh"

pf_start startup /usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/startup_info.py"
pf_wait_for "$PF_TMP/startup.out" '^listening$' 20 || pf_fail "the startup-notification listener did not start"
removed() { grep -qxF "remove: ID=$1" "$PF_TMP/startup.out"; }

pf_start app env DESKTOP_STARTUP_ID=pennyfold-road-first_TIME1 "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_until 60 main_shown || pf_fail "the main window never showed"
pf_until 30 removed pennyfold-road-first_TIME1 || pf_fail "the first start's feedback never ended: $(cat "$PF_TMP/startup.out")"

# Put away (no tray here: minimised), then started again from the launcher.
timeout 20 xdotool windowactivate --sync "$(main_window)" key --clearmodifiers alt+F4
main=$(xdotool search --name '^Pennyfold$' | while read -r w; do
    xdotool getwindowgeometry "$w" | awk '/Geometry:/ { split($2, s, "x"); if (s[1] > 600) ok = 1 } END { exit !ok }' && echo "$w"
done | head -n1)
[ -n "$main" ] || pf_fail "no main window"
# a function, so that each try reads the window's state again (a pipe after
# pf_until would read it once, after the wait)
put_away() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
pf_until 20 put_away || pf_fail "closing did not put the window away"
DESKTOP_STARTUP_ID=pennyfold-road-second_TIME2 "$APP" || pf_fail "the second start ended with $?"
pf_until 30 removed pennyfold-road-second_TIME2 || pf_fail "the second start's feedback never ended: $(cat "$PF_TMP/startup.out")"
pf_until 20 eval '! put_away' || pf_fail "the second start did not show the window"

# Started again while the window is shown.
DESKTOP_STARTUP_ID=pennyfold-road-third_TIME3 "$APP" || pf_fail "the third start ended with $?"
pf_until 30 removed pennyfold-road-third_TIME3 || pf_fail "the third start's feedback never ended: $(cat "$PF_TMP/startup.out")"

# With no id (a terminal, an older launcher): shown, and no id is made up.
"$APP" || pf_fail "the start without an id ended with $?"
# a function, so that each try counts again
handed_over() { [ "$(grep -c 'started again while running' "$PF_LOG")" -eq 3 ]; }
pf_until 30 handed_over || pf_fail "not every start was handed over: $(cat "$PF_LOG")"
[ "$(grep -c '^remove: ' "$PF_TMP/startup.out")" -eq 3 ] || pf_fail "unexpected startup messages: $(cat "$PF_TMP/startup.out")"
pf_quits_normally "$app"
echo "launch feedback: ok"
