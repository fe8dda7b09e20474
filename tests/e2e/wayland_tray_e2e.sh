# A Wayland session without XWayland (sway headless, its layer-shell
# protocol on): a StatusNotifierItem panel's click shows the small window
# beside the clicked point, as a layer surface the compositor puts where the
# app asks, and a second click hides it. Skipped without sway and grim.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
command -v sway >/dev/null && command -v grim >/dev/null || { echo "SKIP: no sway or grim"; exit 77; }
HOST=(/usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py")
pf_start_dbus
pf_no_updates

# The compositor, with nothing but its 1440x900 output: no XWayland, no bar.
sway_run="$PF_TMP/sway-run"
mkdir -p "$sway_run"
printf 'output HEADLESS-1 resolution 1440x900 position 0 0\nxwayland disable\n' >"$PF_TMP/sway.config"
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
    # sway will not run as root: as nobody, in folders nobody may use
    chmod 711 "$PF_TMP"
    chmod 644 "$PF_TMP/sway.config"
    chown nobody "$sway_run"
    as_compositor=(runuser -u nobody --)
fi
chmod 700 "$sway_run"
pf_start sway "${as_compositor[@]}" env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$sway_run" XDG_RUNTIME_DIR="$sway_run" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$PF_TMP/sway.config"
pf_until 30 compgen -G "$sway_run/wayland-*" >/dev/null || pf_fail "sway did not start"
socket=$(compgen -G "$sway_run/wayland-[0-9]" | head -n1)
[ -n "$socket" ] || pf_fail "no Wayland socket"
export WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland
unset DISPLAY
sway_ipc() { swaymsg -s "$(compgen -G "$sway_run/sway-ipc.*" | head -n1)" "$@"; }
shot() { grim -o HEADLESS-1 "$PF_SCREENSHOTS/$1.png" 2>/dev/null || WAYLAND_DISPLAY=$socket grim "$PF_SCREENSHOTS/$1.png"; }
# The box of what is drawn on the otherwise empty screen (the colour of its
# top left pixel): "x y w h", or "none".
drawn_box() {
    shot "$1" || return 1
    /usr/bin/python3 - "$PF_SCREENSHOTS/$1.png" <<'PY'
import sys
import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
w, h, n, stride, px = p.get_width(), p.get_height(), p.get_n_channels(), p.get_rowstride(), p.get_pixels()
xs, ys = [], []
bg = px[0:3]
for y in range(0, h):
    row = y * stride
    for x in range(0, w, 2):
        i = row + x * n
        if abs(px[i] - bg[0]) + abs(px[i + 1] - bg[1]) + abs(px[i + 2] - bg[2]) > 24:
            xs.append(x); ys.append(y)
print(f"{min(xs)} {min(ys)} {max(xs) - min(xs) + 2} {max(ys) - min(ys) + 1}" if xs else "none")
PY
}

pf_start watcher "${HOST[@]}" watch
pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray watcher did not start"
pf_start app "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_wait_for "$PF_TMP/watcher.out" '^registered ' 30 || pf_fail "the tray item never registered"
service=$(sed -n 's/^registered \([^ ]*\) .*/\1/p' "$PF_TMP/watcher.out" | head -n1)
main_mapped() { sway_ipc -t get_tree | grep -q '"app_id": "pennyfold"'; }
pf_until 60 main_mapped || pf_fail "the main window never showed"
pf_wait_for "$PF_TMP/watcher.out" '^host asked by ' 30 || pf_fail "the app never asked whether a host shows the item"

# Put the main window away (a panel shows the icon: it hides).
sway_ipc '[app_id="pennyfold"] kill' >/dev/null || pf_fail "could not close the main window"
pf_until 30 eval '! main_mapped' || pf_fail "closing did not put the main window away"
screen_empty() { [ "$(drawn_box wayland-empty)" = none ]; }
pf_until 30 screen_empty || pf_fail "the screen is not empty once the main window is away: $(drawn_box wayland-empty)"

# A click at the bottom right: the window above it, 8 px inside the screen.
"${HOST[@]}" activate "$service" 1400 890 || pf_fail "Activate failed"
beside() {
    read -r x y w h < <(drawn_box wayland-small-window) || return 1
    [ "$w" -gt 300 ] && [ "$h" -gt 400 ] &&
        [ $((x + w)) -ge 1420 ] && [ $((x + w)) -le 1436 ] && [ $((y + h)) -ge 870 ] && [ $((y + h)) -le 890 ]
}
pf_until 60 beside || pf_fail "the small window is not beside the click: $(drawn_box wayland-small-window)"
pf_not_blank "$PF_SCREENSHOTS/wayland-small-window.png"

# Clicked again: put away.
"${HOST[@]}" activate "$service" 1400 890 || pf_fail "the second Activate failed"
pf_until 30 screen_empty || pf_fail "the second click did not hide the small window: $(drawn_box wayland-empty)"
pf_quits_normally "$app"
echo "wayland tray: ok"
