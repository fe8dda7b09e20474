# Whole-app figures of the real app under Xvfb (never gating), in self-test
# mode on its demo store:
# - start to the shop drawn with the loading veil gone, both looks (median of
#   RUNS starts each), beside startup_bench.sh's time to the first page command;
# - a BENCH_SOAK_MINUTES (30) run at the every-second speed: the resident
#   memory of the app and of its web processes at 1, 10 and the last minute.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
source "$PF_SOURCE_DIR/bench/lib/measure.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
PROBE_JS="$PF_SOURCE_DIR/bench/whole_app_probe.js"
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm

run_app() {  # run_app NAME LOOK: the app in self-test mode with the probe (pid in PF_PID)
    pf_start "$1" env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PROBE_JS" PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$2" "$APP"
}

RUNS=${RUNS:-3}
for look in soft-clay village; do
    times=()
    for (( run=1; run<=RUNS; run++ )); do
        rm -rf "$XDG_DATA_HOME"/*/webview/localstorage
        t0=$(date +%s%3N)
        run_app "start-$look-$run" "$look"
        pid=$PF_PID
        if pf_wait_for "$PF_TMP/start-$look-$run.out" 'pf-bench drawn ' 300; then
            at=$(grep -o 'pf-bench drawn {.*}' "$PF_TMP/start-$look-$run.out" | head -n1 | sed 's/.*"at": *\([0-9]*\).*/\1/')
            times+=($((at - t0)))
        fi
        pf_stop "$pid" 15
    done
    if [ ${#times[@]} -gt 0 ]; then
        echo "start to the shop drawn, veil gone ($look): $(median "${times[@]}") ms (runs: ${times[*]} ms)"
    else
        echo "start to the shop drawn ($look): the shop never showed"
    fi
done
echo "(startup_bench.sh: the time to the first page command, for comparison)"

# The soak: the app and its web processes' resident memory over the run.
minutes=${BENCH_SOAK_MINUTES:-30}
rm -rf "$XDG_DATA_HOME"/*/webview/localstorage
t0=$(date +%s)
run_app soak soft-clay
pid=$PF_PID
pf_wait_for "$PF_TMP/soak.out" 'pf-bench live ' 300 || { echo "soak: the every-second speed was never set"; pf_stop "$pid" 15; exit 0; }
marks=(1 10 "$minutes")
for m in $(printf '%s\n' "${marks[@]}" | awk -v n="$minutes" '$1 <= n' | sort -n | uniq); do
    while [ $(( $(date +%s) - t0 )) -lt $((m * 60)) ]; do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 5
    done
    printf 'soak at %2d min: app %.1f MiB, web processes %.1f MiB\n' "$m" \
        "$(awk -v k="$(rss_kib "$pid")" 'BEGIN{print k/1024}')" "$(awk -v k="$(web_rss_kib "$pid")" 'BEGIN{print k/1024}')"
done
kill -0 "$pid" 2>/dev/null || echo "soak: the app ended early"
pf_stop "$pid" 15
