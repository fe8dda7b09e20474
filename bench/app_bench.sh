# The real app measuring itself (never gating): self-test mode under Xvfb,
# both looks, each with the automatic quality steps and with
# PEVEX_SELFTEST_FULL=1 (highest quality, held); prints each self-test line
# and its watch line: with the steps on, the level reached two minutes after
# the run began and the draws a second over the 20 s before, and the uploads
# a second of the canvases redrawn while the shop runs. Per-pass figures and the floor beside them: scene_bench.sh.
#
# BEFORE=<another build folder> (e.g. of the commit before a change, built in
# its own worktree) runs that build's app first in each case, back to back with
# this one on the same display. With it, or with FLOOR=1, the bare scene floor
# (../shared/tools/scene-floor/run.sh, static=40 and figures as scene_bench.sh
# has them) runs last with each run's shoppers and shadows as its level left
# them, and a table gives each run's draws a second and work per frame beside
# it as ratios (1 or more: as fast as the floor; the app draws at most 30 times
# a second, so the floor counts up to 30). SECS sets the floor's length.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
BEFORE=${BEFORE:-}
apps=("$APP")
names=(this)
if [ -n "$BEFORE" ]; then
    [ -x "$BEFORE/pennyfold" ] || pf_fail "no $BEFORE/pennyfold (build it first)"
    apps=("$BEFORE/pennyfold" "$APP")
    names=(before after)
fi
FLOOR_RUN="$PF_SOURCE_DIR/../shared/tools/scene-floor/run.sh"
LOG=$PF_LOG
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm

lines() { local n; n=$(grep -c " selftest $1" "$LOG" 2>/dev/null); echo "${n:-0}"; }
# every run's two lines, "NAME LOOK FULL LINE", for the table
RUNS="$PF_TMP/runs"
: >"$RUNS"

for look in soft-clay village; do
    for full in 0 1; do
        for i in "${!apps[@]}"; do
            who=${names[$i]}
            label="$look full=$full"
            [ -n "$BEFORE" ] && label="$who $label"
            name="app-$who-$look-full$full"
            before=$(lines watch)
            # each run starts at level 0: no level saved by the run before
            rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}"/*/webview/localstorage
            pf_start "$name" env PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$look" PEVEX_SELFTEST_FULL="$full" "${apps[$i]}"
            pid=$PF_PID
            more() { [ "$(lines watch)" -gt "${before:-0}" ]; }
            if pf_until 420 more; then
                test_line=$(grep ' selftest draws_per_sec=' "$LOG" | tail -n 1 | sed 's/.* selftest //')
                watch_line=$(grep ' selftest watch ' "$LOG" | tail -n 1 | sed 's/.* selftest //')
                echo "$label: $test_line"
                echo "$label: $watch_line"
                echo "$who $look $full $test_line" >>"$RUNS"
                echo "$who $look $full $watch_line" >>"$RUNS"
            else
                echo "$label: no self-test line"
            fi
            pf_stop "$pid" 15
        done
    done
done

[ -n "$BEFORE" ] || [ "${FLOOR:-0}" = 1 ] || exit 0

# the floor for each shoppers-and-shadows seen: shopper shadows at level 0, shadow maps up to level 1
mapfile -t floor_queries < <(python3 - "$RUNS" <<'PY'
import sys
seen = []
for line in open(sys.argv[1]):
    kv = dict(w.split("=", 1) for w in line.split()[3:] if "=" in w)
    if line.split()[3] == "watch" or "shoppers" not in kv:
        continue
    q = int(kv["quality"])
    query = f"n={kv['shoppers']}&rad=12&seg=30&static=40&shadow={int(q <= 1)}&figshadow={int(q == 0)}"
    if query not in seen:
        seen.append(query)
print("\n".join(seen))
PY
)
[ "${#floor_queries[@]}" -gt 0 ] || { echo "(no run to set the floor beside)"; exit 0; }
(cd "$PF_SOURCE_DIR" && SECS=${SECS:-10} bash "$FLOOR_RUN" "${floor_queries[@]}") >"$PF_TMP/floor.out" 2>&1 ||
    echo "(the scene floor did not run: $(tail -n 3 "$PF_TMP/floor.out"))"
grep '^scene-floor' "$PF_TMP/floor.out"

python3 - "$RUNS" "$PF_TMP/floor.out" <<'PY'
import sys
floors = [dict(w.split("=", 1) for w in l.split()[1:]) for l in open(sys.argv[2]) if l.startswith("scene-floor")]
def floor_for(n, q):
    want = (str(n), str(int(q <= 1)), str(int(q == 0)))
    return next((f for f in floors if (f["n"], f["shadow"], f["figshadow"]) == want), None)
def ratio(a, b):
    return f"{a / b:.2f}" if a and b else "-"
print(f"{'run':7} {'look':9} {'full':>4} {'q':>2} {'n':>3} {'draws/s':>8} {'work ms':>8} {'watch q':>7} {'draws/s':>8} | "
      f"{'floor fps':>9} {'ms':>5} | {'draws':>5} {'work':>5} | {'frame tris':>10} {'calls':>5}")
rows = [l.split(None, 3) for l in open(sys.argv[1])]
for (who, look, full, line), (_, _, _, watch) in zip(rows[::2], rows[1::2]):
    kv = dict(w.split("=", 1) for w in line.split() if "=" in w)
    wv = dict(w.split("=", 1) for w in watch.split() if "=" in w)
    q, n = int(kv["quality"]), int(kv["shoppers"])
    rate, work = float(kv["draws_per_sec"]), float(kv["work_per_frame_ms"])
    f = floor_for(n, q)
    ffps, fms = (float(f["fps"]), float(f["render_ms"])) if f else (0, 0)
    print(f"{who:7} {look:9} {full:>4} {q:>2} {n:>3} {rate:>8.1f} {work:>8.1f} {wv.get('quality', '-'):>7} {wv.get('draws_per_sec', '-'):>8} | "
          f"{ffps:>9.1f} {fms:>5.1f} | {ratio(rate, min(ffps, 30)):>5} {ratio(fms, work):>5} | "
          f"{kv.get('frame_triangles', '-'):>10} {kv.get('frame_calls', '-'):>5}")
PY
