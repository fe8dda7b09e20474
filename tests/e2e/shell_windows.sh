# The app's two windows as the tray tests see them on the 1440x900 screen:
# source after harness.sh.
#   visible                  the visible windows named Pennyfold
#   window_at_size WxH       "x y" of the visible window of that size
#   mini_shown, mini_hidden  the small window (380x528)
#   main_window              the visible window wider than 600 px
#   main_shown, main_hidden
#   quit_ended PID           the app (started as PID) ended with code 0 and the
#                            lifecycle log ($LOG) ends with the three quit lines

visible() { xdotool search --onlyvisible --name '^Pennyfold$' 2>/dev/null; }
window_at_size() {
    local w
    for w in $(visible); do
        xdotool getwindowgeometry "$w" | awk -v want="$1" '
            /Position:/ { split($2, p, ","); x = p[1]; y = p[2] }
            /Geometry:/ { if ($2 == want) print x, y }'
    done
}
mini_shown() { [ -n "$(window_at_size 380x528)" ]; }
mini_hidden() { [ -z "$(window_at_size 380x528)" ]; }
main_window() {
    local w
    for w in $(visible); do
        xdotool getwindowgeometry "$w" | awk '/Geometry:/ { split($2, s, "x"); if (s[1] > 600) ok = 1 } END { exit !ok }' &&
            { echo "$w"; return; }
    done
}
main_shown() { [ -n "$(main_window)" ]; }
main_hidden() { [ -z "$(main_window)" ]; }

quit_ended() {
    wait "$1"
    local rc=$?
    [ "$rc" -eq 0 ] || pf_fail "Quit ended the app with $rc"
    tail -n 3 "$LOG" | sed 's/^[0-9]* pid=[0-9]* //' >"$PF_TMP/last"
    printf '%s\n' "quit chosen from the menu-bar menu" \
        "exit requested, code Some(0) (None means the last window closed or the system asked)" exited |
        diff - "$PF_TMP/last" >/dev/null || pf_fail "the log does not end as expected: $(cat "$LOG")"
}
