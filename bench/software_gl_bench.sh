# What the app's drawing costs a machine that draws in software (never
# gating): the real app in self-test mode under Xvfb (Mesa's llvmpipe), each
# look, started at the lowest quality (a level saved just before, as a slow
# machine's watcher leaves it; LEVEL= another, or "" for none), once as the app
# starts itself and once for each variant in VARIANTS: the driver's own
# variables, which a user may set (the app then leaves them alone), ";"
# between variants. For each run: the self-test's watch line (the level
# reached two minutes in, the draws a second over the 20 s before it, the gap
# between drawn frames) and the CPU the app and every process below it took
# over those same 20 s, in cores (the page's web process and the shell
# apart), with the rasterizer threads the page's web process runs.
#   CPUSET=4-5 runs the app on those cores only (taskset), to see whether it
#   keeps within one core of two.
#   VARIANTS (default "LP_NUM_THREADS=16;LP_NUM_THREADS=1": as many rasterizer
#   threads as a 16-core machine gives, and one), LOOKS="soft-clay village".
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
source "$PF_SOURCE_DIR/bench/lib/measure.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
LOG=$PF_LOG
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm
VARIANTS=${VARIANTS-LP_NUM_THREADS=16;LP_NUM_THREADS=1}
IFS=";" read -r -a variants <<<"$VARIANTS"
LOOKS=${LOOKS:-soft-clay village}
pin=()
[ -n "${CPUSET:-}" ] && pin=(taskset -c "$CPUSET")
HZ=$(getconf CLK_TCK)
LEVEL=${LEVEL-4}
probe=()
if [ -n "$LEVEL" ]; then
    printf '%s\n' '// at document start' \
        "localStorage.setItem('pevex.quality.v2', JSON.stringify({ q: $LEVEL, at: Date.now() }));" >"$PF_TMP/level.js"
    probe=(PF_WEBVIEW_PROBE="$PF_TMP/level.js")
fi
echo "load at the start: $(uptime | sed 's/.*load average: //')${CPUSET:+; the app on cores $CPUSET}"

lines() { local n; n=$(grep -c " selftest $1" "$LOG" 2>/dev/null); echo "${n:-0}"; }
# llvmpipe's rasterizer threads in the page's web process (the largest)
raster_threads() {
    local most=0 c n
    for c in $(web_view_processes "$1"); do
        n=$(cat /proc/"$c"/task/*/comm 2>/dev/null | grep -c '^llvmpipe')
        [ "$n" -gt "$most" ] && most=$n
    done
    echo "$most"
}

own_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# the page's own web process: the largest
page_process() {
    local c
    for c in $(web_view_processes "$1"); do echo "$(rss_kib "$c") $c"; done | sort -rn | awk 'NR == 1 {print $2}'
}

for look in $LOOKS; do
    for t in default "${variants[@]}"; do
        rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}"/*/webview/localstorage
        given=()
        [ "$t" != default ] && read -r -a given <<<"$t"
        before=$(lines watch)
        pf_start "app-$look" "${pin[@]}" env "${given[@]}" "${probe[@]}" PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$look" "$APP"
        pid=$PF_PID
        # a second's ticks, so the CPU of the watch line's own 20 s can be read back
        samples="$PF_TMP/ticks-$look"
        : >"$samples"
        (while kill -0 "$pid" 2>/dev/null; do
            echo "$(date +%s%3N) $(ticks "$pid") $(own_ticks "$pid") $(own_ticks "$(page_process "$pid")")" >>"$samples"
            sleep 1
        done) &
        sampler=$!
        more() { [ "$(lines watch)" -gt "${before:-0}" ]; }
        if pf_until 420 more; then
            seen=$(date +%s%3N)
            watch=$(grep ' selftest watch ' "$LOG" | tail -n 1 | sed 's/.* selftest //')
            cores=$(awk -v end="$seen" -v hz="$HZ" '
                $1 <= end - 20000 { ta = $1; a2 = $2; a3 = $3; a4 = $4 } $1 <= end { tb = $1; b2 = $2; b3 = $3; b4 = $4 }
                END {
                    s = (tb - ta) / 1000
                    if (s > 0 && a2 != "") printf "cores=%.2f (the page %.2f, the shell %.2f)", (b2 - a2) / hz / s, (b4 - a4) / hz / s, (b3 - a3) / hz / s
                    else printf "cores=?"
                }' "$samples")
            echo "$look $t: $cores raster_threads=$(raster_threads "$pid") $watch"
        else
            echo "$look $t: no watch line"
        fi
        kill "$sampler" 2>/dev/null
        wait "$sampler" 2>/dev/null
        pf_stop "$pid" 15
    done
done
echo "load at the end: $(uptime | sed 's/.*load average: //')"
