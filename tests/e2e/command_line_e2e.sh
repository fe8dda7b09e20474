# `pennyfold --version` and `--help` answer on standard output and end with 0,
# with no display and no session bus, and without starting the app: nothing
# is written to the lifecycle log, and a copy that already runs is not asked
# to show itself.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no app at $APP"
version=$(node -p "require('$PF_SOURCE_DIR/package.json').version") || pf_fail "no version in package.json"

answer() {  # answer ARG: the program's output with nothing to draw on
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS "$APP" "$1" >"$PF_TMP/out" 2>"$PF_TMP/err"
}
for arg in --version -V; do
    answer "$arg" || pf_fail "$arg ended with $?: $(cat "$PF_TMP/err")"
    [ "$(cat "$PF_TMP/out")" = "Pennyfold $version" ] || pf_fail "$arg said: $(cat "$PF_TMP/out")"
done
for arg in --help -h; do
    answer "$arg" || pf_fail "$arg ended with $?: $(cat "$PF_TMP/err")"
    grep -q '^Usage: pennyfold \[--help\] \[--version\]$' "$PF_TMP/out" || pf_fail "$arg said: $(cat "$PF_TMP/out")"
    grep -q -- '--version  show the version and exit' "$PF_TMP/out" || pf_fail "$arg names no --version"
done
[ ! -s "$PF_TMP/err" ] || pf_fail "standard error got: $(cat "$PF_TMP/err")"
[ ! -e "$PF_LOG" ] || pf_fail "the app started: $(cat "$PF_LOG")"

# With a copy running, the answer still comes from the new process alone.
pf_start_display
pf_start_dbus
pf_no_updates
pf_start app "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
answer --version || pf_fail "--version beside a running copy ended with $?"
[ "$(cat "$PF_TMP/out")" = "Pennyfold $version" ] || pf_fail "--version beside a running copy said: $(cat "$PF_TMP/out")"
# A plain second start after it is the running copy's first hand-over (they
# are taken in turn): one line, not two.
"$APP" || pf_fail "the second start ended with $?"
pf_wait_for "$PF_LOG" "started again while running" 30 || pf_fail "the second start was not handed over"
[ "$(grep -c "started again while running" "$PF_LOG")" -eq 1 ] || pf_fail "--version asked the running copy to show itself"
pf_quits_normally "$app"
echo "command line: ok"
