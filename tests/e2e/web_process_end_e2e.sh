# The app's web processes end with it. A normal quit ends as before (code 0,
# the log's last two lines) and leaves no web process behind. A killed app
# leaves none either: its web processes end within moments, even ones too busy
# (here: stopped) to notice the app's connection close, and the watcher that
# ends them goes too.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

pf_app_world pennyfold

children_named() { ps -o pid=,comm= --ppid "$1" | awk -v want="$2" 'index($2, want) == 1 {print $1}'; }
# gone, or a zombie waiting for its new parent to reap it
all_gone() {
    local p state
    for p in "$@"; do
        state=$(ps -o stat= -p "$p" 2>/dev/null) || continue
        case "$state" in Z*) ;; *) return 1 ;; esac
    done
}
# Starts the app and waits for its page's web process; sets app, web, watcher.
start_app() {
    pf_start "$1" "$APP"
    app=$PF_PID
    pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
    has_web() { web=$(children_named "$app" WebKitWebProces); [ -n "$web" ]; }
    pf_until 60 has_web || pf_fail "no web process under the app"
    watcher=$(children_named "$app" pf-web-watchdog)
    [ -n "$watcher" ] || pf_fail "no web process watcher under the app"
}

# A normal quit: as before, and nothing of the app lives on.
start_app app
pf_quits_normally "$app"
pf_until 5 all_gone $web $watcher || pf_fail "a web process or the watcher outlived a normal quit"

# A killed app. A stopped web process cannot see its connection close: only
# the watcher ends it.
start_app killed
kill -STOP $web
leftover() { kill -KILL $web 2>/dev/null; }
kill -KILL "$app"
wait "$app" 2>/dev/null
# (a stopped process never ends by itself, so any limit shows the watcher's
# work; a busy machine takes a few seconds to tear a killed app down)
pf_until 15 all_gone $web || {
    ps -o pid=,stat=,comm= -p "$(echo $web | tr ' ' ,)" >&2
    leftover
    pf_fail "web processes outlived the killed app"
}
pf_until 15 all_gone $watcher || pf_fail "the watcher outlived the killed app"
echo "web process end: ok"
