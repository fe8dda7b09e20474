# The real app measuring itself (never gating): self-test mode under Xvfb,
# both looks, each with the automatic quality steps and with
# PEVEX_SELFTEST_FULL=1 (highest quality, held); prints each self-test line
# and its watch line: with the steps on, the level reached two minutes after
# the run began and the draws a second over the 20 s before, and the uploads
# a second of the canvases redrawn while the shop runs. Per-pass figures and the floor beside them: scene_bench.sh.
#
# BEFORE=<another build folder> (e.g. of the commit before a change, built in
# its own worktree) runs that build's app first in each case, back to back with
# this one on the same display. Unless FLOOR=0 (and no BEFORE), the bare scene floor
# (../shared/tools/scene-floor/run.sh) runs last, twice for each run: with the
# run's shoppers and shadows as its level left them (static=40, figures as
# scene_bench.sh has them), and matched to the run's whole frame, its calls,
# triangles and pixels (bench/lib/floor_query.py). A table gives each run's
# draws a second and work per frame beside both as ratios (1 or more: as fast
# as the floor; the app draws at most 30 times a second, so the floor counts up
# to 30). SECS sets the floor's length, FLOOR_RUN the floor tool (outside a
# checkout beside ../shared). Where the frame's time goes:
# frame_split_bench.sh.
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
FLOOR_RUN=${FLOOR_RUN:-"$PF_SOURCE_DIR/../shared/tools/scene-floor/run.sh"}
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

[ -n "$BEFORE" ] || [ "${FLOOR:-1}" = 1 ] || exit 0

# Two floors for each run. "figures": the bare floor with the run's shoppers
# and shadows as its level left them (shopper shadows at level 0, shadow maps
# up to level 1). "matched": the same, but with as many calls and triangles
# as the app's whole frame (its static boxes and the figures' segments set to
# make them up) and the pixels its level draws, so what is left between the two
# is the app's per-pixel work and its script.
mapfile -t floor_queries < <(python3 "$PF_SOURCE_DIR/bench/lib/floor_query.py" "$RUNS")
[ "${#floor_queries[@]}" -gt 0 ] || { echo "(no run to set the floor beside)"; exit 0; }
(cd "$PF_SOURCE_DIR" && SECS=${SECS:-10} bash "$FLOOR_RUN" "${floor_queries[@]}") >"$PF_TMP/floor.out" 2>&1 ||
    echo "(the scene floor did not run: $(tail -n 3 "$PF_TMP/floor.out"))"
grep '^scene-floor' "$PF_TMP/floor.out"

python3 "$PF_SOURCE_DIR/bench/lib/floor_query.py" "$RUNS" "$PF_TMP/floor.out"
