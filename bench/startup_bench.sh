# Start-up and command figures of a real window under Xvfb (never gating):
# time from process start to the page's first command, the median round trip
# of a page command over 1000 calls, and the shell process's peak resident
# memory with the page loaded. Drives tests/platform/window_probe.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_probe_page --built
pf_start_display
pf_start_dbus

RUNS=${RUNS:-3}
starts=()
for (( run=1; run<=RUNS; run++ )); do
    [ -n "${FRESH:-}" ] && rm -rf "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    t0=$(date +%s%3N)
    pf_start "run$run" "$PROBE" "$PAGE" --url "probe.html?bench=1000" --report "$PF_TMP/report$run.json" --exit-after-report
    pid=$PF_PID
    pf_wait_for "$PF_TMP/run$run.out" '^PROBE exited' 120 || pf_fail "run $run did not finish"
    wait "$pid" 2>/dev/null
    first=$(awk '/^PROBE first-command/ {print $4}' "$PF_TMP/run$run.out")
    [ -n "$first" ] || pf_fail "run $run: no command arrived"
    starts+=($((first - t0)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
report="$PF_TMP/report$RUNS.json"
python3 - "$report" "$(median "${starts[@]}")" "${starts[*]}" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
res = r.get("results", {})
if r.get("ok") is not True: print("(the probe page saw a fault: figures may be off)")
print(f"start-up to first page command: {sys.argv[2]} ms (median of runs: {sys.argv[3]} ms)")
print(f"command round trip: median {res.get('round_trip_median_ms')} ms, mean {res.get('round_trip_mean_ms', 0):.3f} ms over {res.get('round_trips')} calls")
print(f"shell peak resident memory with the page loaded: {r.get('peak_rss_kib', 0) / 1024:.1f} MiB")
PY
