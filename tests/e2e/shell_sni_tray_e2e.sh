# The tray on a StatusNotifierItem desktop, under Xvfb with a private session
# bus and a watcher and host of our own (sni_host.py): the item registers with
# its properties, icon (pixmaps and the installed icon's name) and menu; Activate(x, y) shows the small window where the
# placement rule puts it for that point, wherever the pointer has gone since,
# clear of the panel at the bottom (trayer, reserving its strip of the screen),
# and hides it again; the item registers
# again when the watcher restarts; with the watcher gone the XEmbed tray takes
# the icon; and "Quit" from the exported menu ends the app with the log lines.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
command -v trayer >/dev/null || pf_fail "no trayer (tray host) installed"
HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")
LOG="$XDG_DATA_HOME/io.dovrin.lumiskpevex/lifecycle.log"

pf_start_display
pf_start_dbus
pf_start_wm

source "$(dirname "$0")/shell_windows.sh"
# The app's window embedded in trayer's panel, if any (the panel's own 1x1
# child does not count).
embedded_icon() {
    xwininfo -root -tree | awk '
        { match($0, /^ */); ind = RLENGTH }
        /"panel": \("panel" "trayer"\)/ { depth = ind; next }
        depth && ind > depth && /0x/ { split($(NF-1), g, "+"); split(g[1], s, "x"); if (s[1] >= 8 && s[2] >= 8) { found = 1; exit } }
        depth && ind <= depth { depth = 0 }
        END { exit !found }'
}
start_watcher() {  # start_watcher NAME: a watcher whose output is $PF_TMP/NAME.out
    pf_start "$1" "${HOST[@]}" watch
    WATCHER_PID=$PF_PID
    pf_wait_for "$PF_TMP/$1.out" '^watching$' 30 || pf_fail "the watcher $1 did not start"
}
registered() {  # registered NAME: the item's line in that watcher's output
    pf_wait_for "$PF_TMP/$1.out" '^registered ' 30 || pf_fail "the item did not register with watcher $1"
    grep -m1 '^registered ' "$PF_TMP/$1.out"
}

# The panel the clicks come from: 24 px at the bottom, kept out of the work
# area. It is an XEmbed tray too, left empty while the watcher has the item.
pf_start trayer trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
    --SetPartialStrut true --transparent false
# The program's icon installed for this user, as a package installs it for all.
mkdir -p "$XDG_DATA_HOME/icons"
cp -r "$PF_BINARY_DIR/art/icon/hicolor" "$XDG_DATA_HOME/icons/" || pf_fail "no built icons"
start_watcher watcher1
pf_start app "$APP"
pid=$PF_PID
pf_wait_for "$LOG" "pid=$pid started$" 60 || pf_fail "no started line"

# What the panel reads.
line=$(registered watcher1)
service=$(echo "$line" | cut -d' ' -f2)
echo "$line" | cut -d' ' -f3- | /usr/bin/python3 -c '
import json, sys
p = json.load(sys.stdin)
want = {"Category": "ApplicationStatus", "Status": "Active", "ItemIsMenu": False, "Menu": "/MenuBar",
        "ToolTip": "Pennyfold", "IconName": "pennyfold", "MenuLabels": ["Open Pennyfold", "Quit"], "IconVisible": True}
bad = {k: p.get(k) for k, v in want.items() if p.get(k) != v}
for size in ("16x16", "22x22", "24x24", "32x32", "48x48"):
    if size not in p["IconSizes"]: bad["IconSizes"] = p["IconSizes"]
if not p.get("Id") or not p.get("Title"): bad["Id/Title"] = (p.get("Id"), p.get("Title"))
sys.exit(f"unexpected properties: {bad}" if bad else 0)' || pf_fail "the item's properties: $line"
[[ "$service" == org.kde.StatusNotifierItem-$pid-* ]] || pf_fail "the item's bus name is $service"

pf_until 30 main_shown || pf_fail "the main window never showed"
# The app asks whether a host shows the item; only then does a close hide.
pf_wait_for "$PF_TMP/watcher1.out" '^host asked by ' 30 || pf_fail "the app never asked whether a host shows the item"
timeout 20 xdotool windowactivate --sync "$(main_window)" key --clearmodifiers alt+F4
pf_until 30 main_hidden || pf_fail "closing the main window did not hide it"

# Where the small window goes for a click at (X, Y) on this 1440x900 screen
# whose work area ends above the 24 px panel: beside the point, on its side of
# the screen, 8 px inside the work area.
want_for() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
x, y = map(float, sys.argv[1:])
W, H, mw, mh, work_bottom = 380, 528, 1440, 900, 876
X = min(max(x - W / 2, 8), mw - W - 8)
Y = y - H - 4 if y > mh / 2 else y + 4
Y = min(max(Y, 8), work_bottom - H - 8)
print(round(X), round(Y))
PY
}
# Clicks inside the panel at the bottom right and at the top; the pointer is
# parked elsewhere, as it may be by the time the panel's call arrives.
xdotool mousemove 1300 450
for point in "1400 890" "700 5"; do
    read -r px py <<<"$point"
    "${HOST[@]}" activate "$service" "$px" "$py" || pf_fail "Activate failed"
    pf_until 30 mini_shown || pf_fail "Activate at $point did not show the small window"
    pos=$(window_at_size 380x528)
    want=$(want_for "$px" "$py")
    [ "$pos" = "$want" ] || pf_fail "for a click at $point the small window is at $pos, not $want"
    [ "$point" = "700 5" ] && break
    shot=$(pf_screenshot sni-tray-mini)
    "${HOST[@]}" activate "$service" "$px" "$py" || pf_fail "the second Activate failed"
    pf_until 30 mini_hidden || pf_fail "a second Activate while the small window showed did not hide it"
done
shot_top=$(pf_screenshot sni-tray-mini-top)
"${HOST[@]}" activate "$service" "$px" "$py" || pf_fail "the Activate at the top failed"
pf_until 30 mini_hidden || pf_fail "a second Activate at the top did not hide the small window"
embedded_icon && pf_fail "an XEmbed icon shows beside the item"

# The panel restarts: the item registers with the new watcher.
pf_stop "$WATCHER_PID"
start_watcher watcher2
[ "$(registered watcher2 | cut -d' ' -f2)" = "$service" ] || pf_fail "the item registered again under another name"

# No watcher, but the XEmbed tray: the status icon takes over; it leaves the
# XEmbed tray once a watcher has the item again.
pf_stop "$WATCHER_PID"
pf_until 30 embedded_icon || pf_fail "with the watcher gone the icon did not go to the XEmbed tray"
start_watcher watcher3
registered watcher3 >/dev/null
pf_until 30 eval '! embedded_icon' || pf_fail "the XEmbed icon stayed after the item registered again"

# "Quit" from the exported menu.
"${HOST[@]}" menu "$service" Quit || pf_fail "choosing Quit failed"
quit_ended "$pid"
echo "shell sni tray: ok ($shot $shot_top)"
