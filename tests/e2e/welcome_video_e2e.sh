# The onboarding video plays in the app's own window: a new user's first
# start through the real shell and the app's own page shows the welcome
# screen, whose video (served by the shell from its embedded files) plays
# muted, looping and inline at 1280 x 720, inside the window, and its picture
# moves on screen.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_new_user_setup

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/welcome_video_probe.js" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_wait_for "$PF_TMP/app.out" 'pf-probe \{' 120 || pf_fail "the welcome video was never reported"
report=$(grep -o 'pf-probe {.*}' "$PF_TMP/app.out" | head -n 1)
report=${report#pf-probe }
echo "video: $report"

# What the page reports of the element; prints the video's place on the page
# (x y width height, in screen pixels) for the screenshots below.
place=$(python3 - "$report" <<'PY'
import json, sys
v = json.loads(sys.argv[1])
faults = []
def want(ok, what):
    if not ok:
        faults.append(what)
want(v["error"] is None, f"the video failed (code {v['error']})")
want(v["currentTime"] > 0.4, f"its clock stayed at {v['currentTime']}")
want(v["paused"] is False, "it is paused")
want(v["muted"] is True, "it is not muted")
want(v["loop"] is True, "it does not loop")
want([v["width"], v["height"]] == [1280, 720], f"it is {v['width']} x {v['height']}")
want(abs(v["duration"] - 18.0) < 0.1, f"it lasts {v['duration']} s")
x, y, w, h = v["rect"]
vw, vh = v["viewport"]
want(w > 200 and h > 100, f"it is shown at {w} x {h}")
want(x >= 0 and y >= 0 and x + w <= vw + 0.5 and y + h <= vh + 0.5, f"it is cut by the window: {v['rect']} in {v['viewport']}")
if faults:
    print("; ".join(faults), file=sys.stderr)
    sys.exit(1)
s = v["scale"]
# a margin inside the element keeps its rounded corners out
print(round((x + 6) * s), round((y + 6) * s), round((w - 12) * s), round((h - 12) * s))
PY
) || pf_fail "the welcome video does not play as it should: $report"

main_window() { xdotool search --onlyvisible --name '^Pennyfold$' 2>/dev/null | head -n 1; }
win=$(main_window)
[ -n "$win" ] || pf_fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$win")"
read -r vx vy vw vh <<<"$place"
crop="${vw}x${vh}+$((X + vx))+$((Y + vy))"

# The picture in the video's place is a picture and it moves.
shot=$(pf_screenshot welcome-video)
convert "$shot" -crop "$crop" +repage "$PF_TMP/video-a.png" || pf_fail "cannot cut the video out of $shot"
pf_not_blank "$PF_TMP/video-a.png"
moved() {
    local later
    later=$(pf_screenshot welcome-video-later) || return 1
    convert "$later" -crop "$crop" +repage "$PF_TMP/video-b.png" || return 1
    local changed
    changed=$(compare -metric AE -fuzz 4% "$PF_TMP/video-a.png" "$PF_TMP/video-b.png" null: 2>&1)
    awk -v n="$changed" 'BEGIN { exit !(n + 0 > 2000) }'
}
pf_until 20 moved || pf_fail "the video's picture does not move on screen"
rm -f "$PF_SCREENSHOTS/welcome-video-later.png"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "welcome video: ok"
