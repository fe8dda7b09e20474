# End-to-end harness: source it from a *_e2e.sh script.
#   pf_e2e_init                 temp folder, fresh HOME and XDG folders, clean-up on exit
#   pf_start_display            Xvfb on a free display (sets DISPLAY)
#   pf_start_dbus               a private session bus (sets DBUS_SESSION_BUS_ADDRESS)
#   pf_start_wm                 openbox, for focus, maximise and move
#   pf_probe_page [--built]     PROBE (the window probe) and PAGE (its page folder, with
#                               the built app page under it when --built)
#   pf_dev_pages_world          the built page with its development pages under PAGE/dev, a
#                               display and a session bus (the web-view benches' start)
#   pf_start NAME PROG ARGS...  starts PROG in the background; output in $PF_TMP/NAME.out; pid in PF_PID
#   pf_wait_for FILE REGEX [SECONDS]   waits until FILE holds a line matching REGEX
#   pf_until SECONDS CMD...     runs CMD until it succeeds (fails after SECONDS)
#   pf_screenshot NAME          the whole screen into $PF_SCREENSHOTS/NAME.png (prints the path)
#   pf_not_blank FILE           fails when the picture is one flat colour
#   pf_stop PID [SECONDS]       SIGTERM, then SIGKILL when it does not end
#   pf_no_updates               the app's update choices off, so no update pass runs
#   PF_LOG                      the app's lifecycle log under the fresh HOME (set by pf_e2e_init)
#   pf_fail TEXT                reports and ends the script with failure
# Waits are safety limits only; nothing is timed here.
set -uo pipefail

PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/build}
PF_SCREENSHOTS=${PF_SCREENSHOTS:-$PF_BINARY_DIR/screenshots}
PF_TMP=""
PF_PIDS=()

pf_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$PF_TMP" ]; then
        for f in "$PF_TMP"/*.out; do
            [ -e "$f" ] || continue
            echo "---- $(basename "$f") (last lines)" >&2
            tail -n 30 "$f" >&2
        done
    fi
    exit 1
}

pf_cleanup() {
    local i
    for (( i=${#PF_PIDS[@]}-1; i>=0; i-- )); do
        pf_stop "${PF_PIDS[$i]}" 5 >/dev/null 2>&1 || true
    done
    [ -n "$PF_TMP" ] && rm -rf "$PF_TMP"
}

pf_e2e_init() {
    PF_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pf-e2e.XXXXXX")
    trap pf_cleanup EXIT
    trap "exit 130" INT TERM
    mkdir -p "$PF_SCREENSHOTS" "$PF_TMP/home" "$PF_TMP/run"
    chmod 700 "$PF_TMP/run"
    export HOME="$PF_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$PF_TMP/run"
    export WEBKIT_DISABLE_DMABUF_RENDERER=1 LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1
    unset DBUS_SESSION_BUS_ADDRESS
    PF_LOG="$XDG_DATA_HOME/io.dovrin.lumiskpevex/lifecycle.log"
}

pf_no_updates() {
    mkdir -p "$XDG_CONFIG_HOME/io.dovrin.lumiskpevex"
    printf '{"autoCheck":false,"autoDownload":false}' >"$XDG_CONFIG_HOME/io.dovrin.lumiskpevex/updates.json"
}

pf_start_display() {
    local fifo="$PF_TMP/displayfd" n=""
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$fifo" >"$PF_TMP/xvfb.out" 2>&1 &
    PF_PIDS+=($!)
    read -r -t 30 n <"$fifo" || pf_fail "Xvfb did not start"
    export DISPLAY=":$n"
}

pf_start_dbus() {
    local info
    info=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || pf_fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$info" | sed -n 1p)
    PF_PIDS+=("$(echo "$info" | sed -n 2p)")
}

pf_start_wm() {
    openbox >"$PF_TMP/openbox.out" 2>&1 &
    PF_PIDS+=($!)
}

pf_probe_page() {
    PROBE="$PF_BINARY_DIR/tests/platform/window_probe"
    [ -x "$PROBE" ] || pf_fail "no probe at $PROBE (build first)"
    PAGE="$PF_TMP/page"
    mkdir -p "$PAGE"
    if [ "${1:-}" = "--built" ]; then
        PAGE_OUT="$PAGE" node "$PF_SOURCE_DIR/tools/build-page.mjs" >"$PF_TMP/page-build.out" 2>&1 ||
            pf_fail "page build failed"
        ls "$PAGE"/assets/index-*.js >/dev/null 2>&1 || pf_fail "page build made no hashed script"
    fi
    cp "$PF_SOURCE_DIR"/tests/platform/page/* "$PAGE/"
}

pf_dev_pages_world() {
    pf_probe_page --built
    node "$PF_SOURCE_DIR/tools/build-dev.mjs" --out "$PAGE/dev" >"$PF_TMP/dev-build.out" 2>&1 || pf_fail "dev page build failed"
    pf_start_display
    pf_start_dbus
}

pf_start() {
    local name=$1
    shift
    "$@" >"$PF_TMP/$name.out" 2>&1 &
    PF_PID=$!
    PF_PIDS+=("$PF_PID")
}

pf_wait_for() {
    local file=$1 regex=$2 limit=${3:-60} i
    for (( i=0; i<limit*10; i++ )); do
        [ -f "$file" ] && grep -qE "$regex" "$file" && return 0
        sleep 0.1
    done
    return 1
}

pf_until() {
    local limit=$1 i
    shift
    for (( i=0; i<limit*10; i++ )); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

pf_screenshot() {
    local out="$PF_SCREENSHOTS/$1.png"
    import -window root "$out" || pf_fail "screenshot $1 failed"
    echo "$out"
}

pf_not_blank() {
    local colours spread
    colours=$(identify -format "%k" "$1") || pf_fail "cannot read $1"
    spread=$(convert "$1" -format "%[fx:standard_deviation]" info:) || pf_fail "cannot read $1"
    if [ "$colours" -le 8 ] || awk "BEGIN{exit !($spread <= 0)}"; then
        pf_fail "$1 looks blank ($colours colours, deviation $spread)"
    fi
}

pf_stop() {
    local pid=$1 limit=${2:-10} i
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    for (( i=0; i<limit*10; i++ )); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}
