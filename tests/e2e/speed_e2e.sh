# Speed through the settings of the real app against the stand-in: with the
# open-window speed at every 10 s the store is read 10 s apart; with the
# minimized speed at every 30 s and the main window closed to the tray, 30 s
# apart (none shorter by more than a few seconds, the middle one within them:
# the machine may be busy).
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/shell_windows.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=speed-e2e
pf_e2e_init
pf_new_user_setup

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$(road_probe speed)" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
shown=$(road_step set 180) || exit 1
road_expect set "$shown" 'open == "Every 10 seconds"' 'hidden == "Every 30 seconds"' 'main == "7"' 'notice is None'

# The gaps between the reads of the store after the first read from now on.
gaps_after() {  # gaps_after N: waits for N gaps after now; prints them
    local since n=$1 limit=$2
    since=$(date +%s.%N)
    reads() { road_tool_times get_visitor_activity | awk -v t="$since" '$1 > t'; }
    enough() { [ "$(reads | wc -l)" -gt "$n" ]; }
    pf_until "$limit" enough || pf_fail "fewer than $((n + 1)) reads in $limit s: $(reads | tr '\n' ' ')"
    reads | awk 'NR > 1 { printf "%.1f ", $1 - prev } { prev = $1 }'
}
near() {  # near WANT SLACK GAPS...: no gap shorter than WANT - SLACK s, the middle gap within SLACK s of WANT
    # (a busy page thread may start a check late, which only lengthens that one gap)
    local want=$1 slack=$2
    shift 2
    [ $# -gt 0 ] && printf '%s\n' "$@" | sort -n | awk -v w="$want" -v s="$slack" '
        { g[NR] = $1 + 0; if (g[NR] < w - s) short = 1 }
        END { m = g[int((NR + 1) / 2)]; exit (short || m < w - s || m > w + s) }'
}
gaps=$(gaps_after 3 60)
# shellcheck disable=SC2086
near 10 2.5 $gaps || pf_fail "reads with the window open came $gaps s apart, not 10"
pf_not_blank "$(pf_screenshot speed-e2e-open)"

timeout 20 xdotool windowactivate --sync "$(pf_main_window)" key --clearmodifiers alt+F4
pf_until 10 main_hidden || pf_fail "closing did not put the main window away"
sleep 2  # the read planned before the close may still come
gaps=$(gaps_after 2 110)
# shellcheck disable=SC2086
near 30 4 $gaps || pf_fail "reads with the window closed came $gaps s apart, not 30"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "speed: ok (closed: $gaps s)"
