# The app itself under Xvfb: the main window's top bar shows the app picture
# (its teal tile) and the four count pictures from the embedded files. The
# top bar's strip is cut from a screenshot of the window; the app picture's
# corner must hold its teal and each count picture's place its own colours.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
LOG="$XDG_DATA_HOME/io.dovrin.lumiskpevex/lifecycle.log"

pf_start_display
pf_start_dbus
pf_start_wm
pf_start app env PEVEX_SELFTEST=1 "$APP"
pid=$PF_PID
pf_wait_for "$LOG" "pid=$pid started$" 60 || pf_fail "no started line"
win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pennyfold$' | head -n1)
[ -n "$win" ] || pf_fail "the main window never showed"
eval "$(xdotool getwindowgeometry --shell "$win")"

# Share of the strip's pixels near one colour (ImageMagick's fuzz match).
share() {  # share FILE COLOUR FUZZ%
    convert "$1" -alpha off -fuzz "$3%" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:
}
# The brand corner: the app picture's teal tile at the top left of the bar.
brand_teal() {
    import -window root -crop "140x90+$X+$Y" +repage "$PF_TMP/brand.png" 2>/dev/null || return 1
    awk "BEGIN{exit !($(share "$PF_TMP/brand.png" '#22877f' 10) > 0.04)}"
}
pf_until 60 brand_teal || pf_fail "no app picture in the top bar's corner"

# The counts: the strip across the bar holds the pictures' coral bag, teal cart and gold coins.
import -window root -crop "${WIDTH}x90+$X+$Y" +repage "$PF_TMP/bar.png" || pf_fail "no screenshot of the bar"
for colour in '#e8836b' '#4fa79e' '#f0b443'; do
    awk "BEGIN{exit !($(share "$PF_TMP/bar.png" "$colour" 9) > 0.0008)}" ||
        pf_fail "the top bar lacks the count pictures' $colour"
done
cp "$PF_TMP/bar.png" "$PF_SCREENSHOTS/pictures-app-top-bar.png"
shot=$(pf_screenshot pictures-app)
pf_not_blank "$shot"
pf_stop "$pid" 15 || pf_fail "the app did not end on SIGTERM"
echo "pictures in the app: ok ($shot)"
