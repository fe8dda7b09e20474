# The tray under Xvfb with a window manager and a tray host (trayer): a left
# click shows the small window beside the icon where the placement rule puts
# it, a click while it shows hides it, a click elsewhere hides it, and "Quit"
# from the menu ends the app with code 0 and the three log lines.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
command -v trayer >/dev/null || pf_fail "no trayer (tray host) installed"
LOG="$XDG_DATA_HOME/io.dovrin.lumiskpevex/lifecycle.log"

pf_start_display
pf_start_dbus
pf_start_wm
pf_start trayer trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false

source "$(dirname "$0")/shell_windows.sh"
wait_for() {  # wait_for CMD...: until CMD succeeds (safety limit only)
    local i
    for (( i=0; i<300; i++ )); do "$@" && return 0; sleep 0.1; done
    return 1
}

pf_start app "$APP"
pid=$PF_PID
pf_wait_for "$LOG" "pid=$pid started$" 60 || pf_fail "no started line"

# The icon is the app's window embedded in trayer's panel.
icon=""
for (( i=0; i<300; i++ )); do
    # The first window nested deeper than trayer's panel, as "x y w h".
    icon=$(xwininfo -root -tree | awk '
        { match($0, /^ */); ind = RLENGTH }
        /"panel": \("panel" "trayer"\)/ { depth = ind; next }
        depth && ind > depth && /0x/ {
            split($NF, a, "+"); split($(NF-1), g, "+"); split(g[1], s, "x")
            print a[2], a[3], s[1], s[2]; exit }
        depth && ind <= depth { depth = 0 }')
    # Until trayer has laid it out: it starts as a 1x1 window, and the panel
    # grows to its requested width after embedding, so wait for a position
    # that lies wholly on the screen and holds still for two reads.
    read -r ix iy iw ih <<<"${icon:-0 0 0 0}"
    if [ "${iw:-0}" -ge 8 ] && [ "${ih:-0}" -ge 8 ] &&
       [ $(( ix + iw )) -le 1440 ] && [ $(( iy + ih )) -le 900 ]; then
        [ "$icon" = "${last_icon:-}" ] && break
        last_icon=$icon
    else
        last_icon=""
    fi
    icon=""
    sleep 0.2
done
[ -n "$icon" ] || pf_fail "no tray icon in the tray host"
read -r ix iy iw ih <<<"$icon"
cx=$(( ix + iw / 2 )); cy=$(( iy + ih / 2 ))

# Hide the main window first (its close only hides it).
wait_for main_shown || pf_fail "the main window never showed"
timeout 20 xdotool windowactivate --sync "$(main_window)" key --clearmodifiers alt+F4
wait_for main_hidden || pf_fail "closing the main window did not hide it"

# Where the placement rule puts the small window on this 1440x900 screen.
read -r want_x want_y < <(python3 - "$ix" "$iy" "$iw" "$ih" <<'PY'
import sys
x, y, w, h = map(float, sys.argv[1:])
W, H, mw, mh = 380, 528, 1440, 900
L = 8; R = max(mw - W - 8, L)
X = min(max(x + w / 2 - W / 2, L), R)
Y = y - H - 4 if y > mh / 2 else y + h + 4
print(round(X), round(Y))
PY
)

xdotool mousemove "$cx" "$cy" click 1
wait_for mini_shown || pf_fail "a left click on the icon ($icon) did not show the small window"
pos=$(window_at_size 380x528)
[ "$pos" = "$want_x $want_y" ] || pf_fail "the small window is at $pos, not $want_x $want_y (icon $icon)"
shot=$(pf_screenshot tray-mini)

xdotool mousemove "$cx" "$cy" click 1
wait_for mini_hidden || pf_fail "a click while the small window showed did not hide it"
xdotool mousemove "$cx" "$cy" click 1
wait_for mini_shown || pf_fail "a third click did not show the small window again"
xdotool mousemove 300 200 click 1
wait_for mini_hidden || pf_fail "the small window stayed when it lost the focus"

# The menu: right click, then the second item.
xdotool mousemove "$cx" "$cy" click 3
sleep 1  # the menu maps
xdotool key Down Down Return
quit_ended "$pid"
echo "shell tray: ok ($shot)"
