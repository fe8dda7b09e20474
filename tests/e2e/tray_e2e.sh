# The tray icon in a real XEmbed tray (trayer): clicks carry the icon's
# rectangle and the pointer, a right click opens the menu, and its "Quit"
# item reaches the menu handler.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

pf_probe_page
command -v trayer >/dev/null || pf_fail "trayer is not installed"

pf_start_display
pf_start_dbus
pf_start_wm
pf_start trayer trayer --edge bottom --align right --widthtype request --height 40 --SetDockType true
pf_start probe "$PROBE" "$PAGE" --tray
probe_pid=$PF_PID
pf_wait_for "$PF_TMP/probe.out" '^PROBE report ' 90 || pf_fail "the page never reported"

# The embedded icon: a window of the probe's class (not its main window, not
# the 10x10 group leader): "<w>x<h>+<x>+<y> +<abs x>+<abs y>".
icon=""
for _ in $(seq 1 100); do
    icon=$(xwininfo -root -tree | awk '/\("window_probe" "Window_probe"\)/ && !/"Pennyfold probe"/ {
        for (i = 1; i < NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/ && $i !~ /^10x10\+/) { print $i, $(i + 1); exit } }')
    [ -n "$icon" ] && break
    sleep 0.1
done
[ -n "$icon" ] || pf_fail "the tray icon was never embedded: $(xwininfo -root -tree | grep -E "window_probe|panel")"
read -r iw ih ix iy < <(echo "$icon" | sed -E 's/^([0-9]+)x([0-9]+)\+[-0-9]+\+[-0-9]+ \+([-0-9]+)\+([-0-9]+)$/\1 \2 \3 \4/')
cx=$((ix + iw / 2)) cy=$((iy + ih / 2))

xdotool mousemove "$cx" "$cy" click 1
pf_wait_for "$PF_TMP/probe.out" '^PROBE tray left ' 10 || pf_fail "a left click did not reach the handler"
line=$(grep -m1 '^PROBE tray left ' "$PF_TMP/probe.out")
[ "$line" = "PROBE tray left icon=$ix,$iy,$iw,$ih pointer=$cx,$cy" ] ||
    pf_fail "left click: '$line', expected icon=$ix,$iy,$iw,$ih pointer=$cx,$cy"

sleep 0.6  # apart from the first click, so this is a double click of its own
xdotool click --repeat 2 --delay 80 1
pf_wait_for "$PF_TMP/probe.out" '^PROBE tray double ' 10 || pf_fail "a double click was not reported"

xdotool click 3
pf_wait_for "$PF_TMP/probe.out" '^PROBE tray right ' 10 || pf_fail "a right click was not reported"
sleep 0.5
shot=$(pf_screenshot tray-menu)
pf_not_blank "$shot"
xdotool key Down Down Return
pf_wait_for "$PF_TMP/probe.out" '^PROBE tray-menu quit' 10 || pf_fail "choosing Quit did not reach the menu handler"
pf_wait_for "$PF_TMP/probe.out" '^PROBE exited 0' 15 || pf_fail "Quit did not end the loop with code 0"
grep -q '^PROBE exit-requested 0' "$PF_TMP/probe.out" || pf_fail "the exit request did not carry code 0"
echo "tray: ok"
