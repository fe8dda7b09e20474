# The real app measuring itself (never gating): self-test mode under Xvfb,
# both looks, each with the automatic quality steps and with
# PEVEX_SELFTEST_FULL=1 (highest quality, held); prints each self-test line
# and its watch line: with the steps on, the level reached two minutes after
# the run began and the draws a second over the 20 s before, and the uploads
# a second of the canvases redrawn while the shop runs. Per-pass figures and the floor beside them: scene_bench.sh.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
LOG=$PF_LOG
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm

lines() { local n; n=$(grep -c " selftest $1" "$LOG" 2>/dev/null); echo "${n:-0}"; }

for look in soft-clay village; do
    for full in 0 1; do
        name="app-$look-full$full"
        before=$(lines watch)
        # each run starts at level 0: no level saved by the run before
        rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}"/*/webview/localstorage
        pf_start "$name" env PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$look" PEVEX_SELFTEST_FULL="$full" "$APP"
        pid=$PF_PID
        more() { [ "$(lines watch)" -gt "${before:-0}" ]; }
        if pf_until 420 more; then
            echo "$look full=$full: $(grep ' selftest draws_per_sec=' "$LOG" | tail -n 1 | sed 's/.* selftest //')"
            echo "$look full=$full: $(grep ' selftest watch ' "$LOG" | tail -n 1 | sed 's/.* selftest //')"
        else
            echo "$look full=$full: no self-test line"
        fi
        pf_stop "$pid" 15
    done
done
