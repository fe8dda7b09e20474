# End-to-end harness: source it from a *_e2e.sh script.
#   pf_e2e_init                 temp folder, fresh HOME and XDG folders, clean-up on exit
#   pf_start_display            Xvfb on a free display (sets DISPLAY)
#   pf_start_dbus               a private session bus (sets DBUS_SESSION_BUS_ADDRESS)
#   pf_start_wm                 openbox, for focus, maximise and move
#   pf_probe_page [--built]     PROBE (the window probe) and PAGE (its page folder, with
#                               the built app page under it when --built)
#   pf_app_world BINARY         APP (the built BINARY; the road skips without it) and LOG, no
#                               update checks, a display, a session bus and the window manager
#   pf_dev_pages_world          the built page with its development pages under PAGE/dev, a
#                               display and a session bus (the web-view benches' start)
#   pf_start NAME PROG ARGS...  starts PROG in the background; output in $PF_TMP/NAME.out; pid in PF_PID
#   pf_wait_for FILE REGEX [SECONDS]   waits until FILE holds a line matching REGEX (on timeout
#                               prints the wait and FILE's last line)
#   pf_until SECONDS CMD...     runs CMD until it succeeds (fails after SECONDS)
#   pf_screenshot NAME          the whole screen into $PF_SCREENSHOTS/NAME.png (prints the path)
#   pf_not_blank FILE           fails when the picture is one flat colour
#   pf_drawn_shot NAME          pf_screenshot NAME, true when it is not one flat colour (for pf_until)
#   pf_stop PID [SECONDS]       SIGTERM, then SIGKILL when it does not end
#   pf_quits_normally PID       SIGTERM to the app PID: it ends with 0 and the log's last two
#                               lines are the exit request and "exited"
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
    # PF_KEEP_TMP=1 keeps the road's folder (logs, probe reports) for reading after the run
    [ -n "$PF_TMP" ] && [ "${PF_KEEP_TMP:-}" != 1 ] && rm -rf "$PF_TMP"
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
    # The web views' renderer is the app's own choice, as when a user starts it:
    # none of the engine's drawing variables reach it from the caller.
    unset WEBKIT_DISABLE_DMABUF_RENDERER LIBGL_ALWAYS_SOFTWARE WEBKIT_DISABLE_COMPOSITING_MODE WEBKIT_DMABUF_RENDERER_FORCE_SHM
    # what the test display needs: X11 for placing windows, no accessibility bus
    export GDK_BACKEND=x11 NO_AT_BRIDGE=1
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

# A road that runs the app with no service (pennyfold-standin exists only in
# builds for the loopback stand-in).
pf_app_world() {
    APP="$PF_BINARY_DIR/$1"
    [ -x "$APP" ] || { echo "SKIP: no $APP"; exit 77; }
    LOG=$PF_LOG
    pf_no_updates
    pf_start_display
    pf_start_dbus
    pf_start_wm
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
    local file=$1 regex=$2 limit=${3:-60} end
    end=$((SECONDS + limit))
    while :; do
        [ -f "$file" ] && grep -qE "$regex" "$file" && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    # what the road waited for, and the last thing it saw instead
    echo "---- waited ${limit} s for /$regex/ in $(basename "$file"); its last line: $(tail -n 1 "$file" 2>/dev/null)" >&2
    return 1
}

pf_until() {
    local limit=$1 end
    shift
    # the limit is in seconds of the clock, however long each try takes
    end=$((SECONDS + limit))
    while :; do
        "$@" && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    echo "---- waited ${limit} s for: $*" >&2
    return 1
}

pf_screenshot() {
    local out="$PF_SCREENSHOTS/$1.png"
    import -window root "$out" || pf_fail "screenshot $1 failed"
    echo "$out"
}

# Whether the welcome card looks the same in two screenshots: the card's
# middle only, since the shop behind it is alive (the assistants' chores, the
# walkers, the lights) and its frosted glass lets faint changes through, which
# a 6 % fuzz ignores (the gaps between the kinds of shop let most through); a step of the card (its spinner, its next screen) still
# differs.
pf_card_still() {
    [ "$(compare -metric AE -fuzz 6% -extract 640x640+400+130 "$1" "$2" null: 2>&1)" = 0 ]
}

pf_not_blank() {
    local colours spread
    colours=$(identify -format "%k" "$1") || pf_fail "cannot read $1"
    spread=$(convert "$1" -format "%[fx:standard_deviation]" info:) || pf_fail "cannot read $1"
    if [ "$colours" -le 8 ] || awk "BEGIN{exit !($spread <= 0)}"; then
        pf_fail "$1 looks blank ($colours colours, deviation $spread)"
    fi
}

# A screenshot NAME that is not one flat colour (quiet, for pf_until while the window catches up).
pf_drawn_shot() {
    local shot colours
    shot=$(pf_screenshot "$1") || return 1
    colours=$(identify -format "%k" "$shot" 2>/dev/null) || return 1
    [ "$colours" -gt 8 ] && awk "BEGIN{exit !($(convert "$shot" -format "%[fx:standard_deviation]" info:) > 0)}"
}

# Pictures NAME until one is drawn (the window catches up with the page), or the road fails.
pf_shot_drawn() {
    pf_until "${2:-30}" pf_drawn_shot "$1" || pf_fail "the window in $1 is not drawn (see $PF_SCREENSHOTS/$1.png)"
}

pf_stop() {
    local pid=$1 limit=${2:-10} end
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    end=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$end" ]; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}

pf_quits_normally() {
    local pid=$1 rc
    kill -TERM "$pid"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 0 ] || pf_fail "after SIGTERM the app ended with $rc"
    tail -n 2 "$PF_LOG" | sed 's/^[0-9]* pid=[0-9]* //' >"$PF_TMP/last"
    printf '%s\n' "exit requested, code None (None means the last window closed or the system asked)" exited |
        diff - "$PF_TMP/last" >/dev/null || pf_fail "the log does not end as expected: $(cat "$PF_LOG")"
}
