# Where the app's frame goes (never gating): the real app in self-test mode
# under Xvfb, both looks, first held at the highest quality, then with the
# automatic steps on (measured after the watch line, two minutes in, where the
# steps have usually reached the lowest level). APPS="<binary> <binary>..."
# runs each of several builds in turn in each case (each binary in its build
# folder), so a change is weighed in the same minutes. For each run:
#   - the page's script ms per drawn frame by part and each pass's calls/triangles
#     (the self-test's parts line, from its 20 s measured stretch);
#   - the cores the app's processes took (their /proc CPU times) from the parts
#     line to the watch line and, held, their CPU ms per drawn frame (a figure
#     that holds better than draws a second on a busy machine);
#   - where the page's web process spends its samples over SECS (15) s of
#     that stretch (perf record -g): the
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

APPS=${APPS:-$APP}
for look in $LOOKS; do
    for full in $FULLS; do
      for APP in $APPS; do
        label="$(basename "$APP") $look full=$full"
        rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}"/*/webview/localstorage
        watches=$(count watch)
        pf_start "split-$look-$full" env PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$look" PEVEX_SELFTEST_FULL="$full" "$APP"
        pid=$PF_PID
        parted=$(count parts)
        line_out() { [ "$(count parts)" -gt "${parted:-0}" ]; }
        more() { [ "$(count watch)" -gt "${watches:-0}" ]; }
        # the stretch measured: from the parts line to the watch line, whose
        # draws a second (held: over the same 20 s) count its frames
        if pf_until 420 line_out; then
            web=$(busiest_web "$pid")
            t0=$(ticks "$pid")
            s0=$(date +%s.%N)
            data="$PF_TMP/perf-$look-$full.data"
            rm -f "$data"
            if [ "$have_perf" = 1 ] && [ "$web" != 0 ]; then
                perf record -q -g -o "$data" -p "$web" -- sleep "$SECS" >/dev/null 2>&1 &
                perf_pid=$!
            fi
        fi
        if pf_until 300 more; then
            t1=$(ticks "$pid")
            s1=$(date +%s.%N)
            [ -n "${perf_pid:-}" ] && wait "$perf_pid"
            perf_pid=
        fi
        if ! more; then
            echo "$label: no self-test line"
            pf_stop "$pid" 15
            continue
        fi
        line=$(grep ' selftest draws_per_sec=' "$LOG" | tail -n 1 | sed 's/.* selftest //')
        parts=$(grep ' selftest parts ' "$LOG" | tail -n 1 | sed 's/.* selftest parts //')
        watch=$(grep ' selftest watch ' "$LOG" | tail -n 1 | sed 's/.* selftest //')
        pf_stop "$pid" 15
        echo "$label: $line"
        echo "$label: $watch"
        python3 - "$t0" "$t1" "$s0" "$s1" "$hz" "$full" "$watch" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import sys
t0, t1, s0, s1, hz = (float(v) for v in sys.argv[1:6])
full, watch, load = sys.argv[6], dict(w.split("=", 1) for w in sys.argv[7].split() if "=" in w), sys.argv[8]
secs = s1 - s0
cpu = (t1 - t0) / hz
frames = float(watch.get("draws_per_sec", 0)) * secs
per = f"; CPU ms per drawn frame {1000 * cpu / frames:.0f}" if full == "1" and frames > 0 else ""
print(f"  load {load}; the app's processes took {cpu / secs:.2f} cores over {secs:.0f} s{per}")
PY
        python3 - "$parts" <<'PY'
import sys
parts = dict(w.split("=", 1) for w in sys.argv[1].split())
script = [p.split(":") for p in parts.get("script_ms_per_frame", "").split(",") if ":" in p]
total = sum(float(ms) for _, ms in script)
print("  script ms per drawn frame: " + " ".join(f"{k}={float(ms):.2f}" for k, ms in script) + f" (all {total:.1f})")
passes = [p.split("/") for p in parts.get("passes_calls_triangles", "").split(",") if "/" in p]
print("  passes (calls/triangles): " + " ".join(f"{c}/{t}" for c, t in passes))
PY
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
done
