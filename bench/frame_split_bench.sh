# Where the app's frame goes (never gating): the real app in self-test mode
# under Xvfb, both looks, first held at the highest quality, then with the
# automatic steps on (measured after the watch line, two minutes in, where the
# steps have usually reached the lowest level). For each, over a steady
# stretch of SECS (15) seconds after the self-test's lines:
#   - the page's script ms per drawn frame by part and each pass's calls/triangles
#     (the self-test's parts line, from its 20 s measured stretch);
#   - the cores the app's processes took (their /proc CPU times), and the draws
#     a second and draw gap of the self-test line;
#   - where the page's web process spends its samples (perf record -g): the
#     software rasterizer's threads (shading), of them its compiled fragment
#     code (no symbol), the page's main thread, and the rest.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
source "$PF_SOURCE_DIR/bench/lib/measure.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
SECS=${SECS:-15}
LOOKS=${LOOKS:-"soft-clay village"}
FULLS=${FULLS:-"1 0"}
LOG=$PF_LOG
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm

# CPU ticks of PID and every process below it
ticks() {
    local p total=0
    for p in "$1" $(descendants "$1"); do
        total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
# the busiest web process below PID: the main window's page
busiest_web() {
    local p best=0 most=-1 t
    for p in $(web_view_processes "$1"); do
        t=$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)
        if [ "$t" -gt "$most" ]; then most=$t; best=$p; fi
    done
    echo "$best"
}
count() { local n; n=$(grep -c " selftest $1" "$LOG" 2>/dev/null); echo "${n:-0}"; }
hz=$(getconf CLK_TCK)
have_perf=0
command -v perf >/dev/null && have_perf=1

for look in $LOOKS; do
    for full in $FULLS; do
        label="$look full=$full"
        rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}"/*/webview/localstorage
        watches=$(count watch)
        pf_start "split-$look-$full" env PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$look" PEVEX_SELFTEST_FULL="$full" "$APP"
        pid=$PF_PID
        more() { [ "$(count watch)" -gt "${watches:-0}" ]; }
        if ! pf_until 420 more; then
            echo "$label: no self-test line"
            pf_stop "$pid" 15
            continue
        fi
        line=$(grep ' selftest draws_per_sec=' "$LOG" | tail -n 1 | sed 's/.* selftest //')
        parts=$(grep ' selftest parts ' "$LOG" | tail -n 1 | sed 's/.* selftest parts //')
        watch=$(grep ' selftest watch ' "$LOG" | tail -n 1 | sed 's/.* selftest //')
        web=$(busiest_web "$pid")
        t0=$(ticks "$pid")
        s0=$(date +%s.%N)
        if [ "$have_perf" = 1 ] && [ "$web" != 0 ]; then
            perf record -q -g -o "$PF_TMP/perf-$look-$full.data" -p "$web" -- sleep "$SECS" >/dev/null 2>&1
        else
            sleep "$SECS"
        fi
        s1=$(date +%s.%N)
        t1=$(ticks "$pid")
        pf_stop "$pid" 15
        echo "$label: $line"
        echo "$label: $watch"
        echo "$label: load $(cut -d' ' -f1-3 /proc/loadavg); cores $(python3 -c "print(f'{($t1 - $t0) / $hz / ($s1 - $s0):.2f}')") over $SECS s after the lines"
        python3 - "$parts" <<'PY'
import sys
parts = dict(w.split("=", 1) for w in sys.argv[1].split())
script = [p.split(":") for p in parts.get("script_ms_per_frame", "").split(",") if ":" in p]
total = sum(float(ms) for _, ms in script)
print("  script ms per drawn frame: " + " ".join(f"{k}={float(ms):.2f}" for k, ms in script) + f" (all {total:.1f})")
passes = [p.split("/") for p in parts.get("passes_calls_triangles", "").split(",") if "/" in p]
print("  passes (calls/triangles): " + " ".join(f"{c}/{t}" for c, t in passes))
PY
        data="$PF_TMP/perf-$look-$full.data"
        if [ -s "$data" ]; then
            perf report -q -i "$data" --no-children --sort comm,dso --stdio 2>/dev/null | python3 -c '
import sys
rows = []
for line in sys.stdin:
    w = line.split()
    if len(w) >= 3 and w[0].endswith("%"):
        rows.append((float(w[0][:-1]), w[1], " ".join(w[2:])))
total = sum(r[0] for r in rows) or 1
raster = sum(p for p, comm, _ in rows if comm.startswith("llvmpipe"))
jit = sum(p for p, comm, dso in rows if comm.startswith("llvmpipe") and dso in ("[unknown]", "[JIT]") or dso.startswith("[JIT]") and comm.startswith("llvmpipe"))
main = sum(p for p, comm, _ in rows if comm == "WebKitWebProces")
print(f"  web process samples: shading (rasterizer threads) {100 * raster / total:.1f} %, of them compiled fragment code {100 * jit / total:.1f} %; "
      f"main thread {100 * main / total:.1f} %; other threads {100 * (total - raster - main) / total:.1f} %")
'
        else
            echo "  (no profile: perf missing or not allowed)"
        fi
    done
done
