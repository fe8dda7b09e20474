# What the app costs a machine it runs on all day (never gating), in
# self-test mode on its demo store at the every-second checking speed, under
# Xvfb with a tray host, each CPU figure beside a bare WebKitGTK window of a
# static page in the same state, measured in the same run, and the memory
# beside that window's and the bare scene floor's (FLOOR_QUERY) shown:
# - CPU-seconds a minute of the app and every process below it, shown,
#   minimised and hidden in the tray (closed), each after SETTLE_S (60) in
#   that state; the bare web view shown, minimised and unmapped likewise;
# - each process's own share of memory (PSS, the engine's libraries split
#   between the processes) at 1, 10 and SHOWN_MINUTES (30) shown, and at
#   HIDDEN_MINUTES (10) hidden, the page's web process by kind of mapping
#   (bench/lib/smaps_kinds.py), with what the page holds then (the renderer's
#   geometries, textures and programs, the model sets, the shoppers, and the
#   bytes of the scene's geometries, textures and kept canvases), and the
#   CPU of the minute after it; shown, the resident memory of the app and of
#   its web processes beside the shares, and their slope from minute 10 on
#   (the bench's one long soak);
# - brought back from the tray's menu, pictures of the main window 1 and 10 s
#   later.
# A short run: SHOWN_MINUTES=3 HIDDEN_MINUTES=3 SETTLE_S=20 bash bench/idle_memory_bench.sh
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
source "$PF_SOURCE_DIR/tests/e2e/shell_windows.sh"
source "$PF_SOURCE_DIR/bench/lib/measure.sh"
source "$PF_SOURCE_DIR/bench/lib/floors.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm
SHOWN_MINUTES=${SHOWN_MINUTES:-30}
HIDDEN_MINUTES=${HIDDEN_MINUTES:-10}
SETTLE_S=${SETTLE_S:-60}
echo "load at the start: $(uptime | sed 's/.*load average: //')"

HZ=$(getconf CLK_TCK)
# CPU-seconds a minute of PID and its processes over the next 60 s; with
# EACH set, each process's own in $PF_TMP/each ("name pid CPU-s", largest first)
cpu_minute() {
    local a b p
    declare -A before
    for p in "$1" $(descendants "$1"); do before[$p]=$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0); done
    a=$(ticks "$1")
    sleep 60
    b=$(ticks "$1")
    if [ -n "${EACH:-}" ]; then
        for p in "${!before[@]}"; do
            awk -v was="${before[$p]}" -v hz="$HZ" -v p="$p" -v n="$(cat "/proc/$p/comm" 2>/dev/null)" \
                '{printf "%s %s %.2f\n", n, p, ($14 + $15 - was) / hz}' "/proc/$p/stat" 2>/dev/null
        done | sort -k3 -rn >"$PF_TMP/each"
    fi
    awk -v d=$((b - a)) -v hz="$HZ" 'BEGIN{printf "%.2f", d / hz}'
}
each_line() { awk '{printf "%s%s %s %s", (NR > 1 ? ", " : ""), $1, $2, $3}' "$PF_TMP/each"; }
as_core() { awk -v s="$1" 'BEGIN{printf "%.2f %% of a core", s / 60 * 100}'; }
# each process below PID by name and its own share, MiB
pss_line() {
    local c out=""
    for c in "$1" $(descendants "$1"); do
        out+="$(cat "/proc/$c/comm" 2>/dev/null) $(awk -v k="$(pss_kib "$c")" 'BEGIN{printf "%.1f", k/1024}'), "
    done
    printf '%s' "${out%, } MiB; web processes $(web_share_line "$1")"
    local page
    page=$(for c in $(web_view_processes "$1"); do echo "$(pss_kib "$c") $c"; done | sort -rn | head -n1 | cut -d' ' -f2)
    [ -n "$page" ] && printf '%s' "; the page's web process by mapping: $(python3 "$PF_SOURCE_DIR/bench/lib/smaps_kinds.py" "$page")"
}

# The floor: a bare web view's static page, shown, minimised, unmapped.
floor_cpu=()
floor_pss=""
FLOOR_QUERY=${FLOOR_QUERY:-n=30&static=40}
# a process and every process below it by their own shares, summed, MiB
tree_pss_mib() {
    local c total=0
    for c in "$1" $(descendants "$1"); do total=$((total + $(pss_kib "$c"))); done
    awk -v k="$total" 'BEGIN{printf "%.1f", k/1024}'
}
if floors_prepare; then
    d="$PF_TMP/floor"
    sed 's#<script>.*</script>##' "$d/static.html" >"$d/still.html"
    for state in shown minimised hidden; do
        "$d/floor_scene" "$d" still.html 1440 900 </dev/null >/dev/null 2>&1 &
        fpid=$!
        floor_window() { xdotool search --onlyvisible --pid "$fpid" 2>/dev/null | head -n1 | grep .; }
        pf_until 20 floor_window >/dev/null
        w=$(floor_window)
        case $state in
            minimised) [ -n "$w" ] && xdotool windowminimize "$w" ;;
            hidden) [ -n "$w" ] && xdotool windowunmap "$w" ;;
        esac
        sleep $((SETTLE_S < 50 ? SETTLE_S : 50))
        floor_cpu+=("$(cpu_minute "$fpid")")
        [ "$state" = shown ] && floor_pss="a bare web view's static page $(tree_pss_mib "$fpid") MiB"
        kill "$fpid" 2>/dev/null
        wait "$fpid" 2>/dev/null
    done
    # the bare scene with as many shoppers as the self-test's shop, a minute in (it ends itself at 90 s)
    "$d/floor_scene" "$d" "index.html?$FLOOR_QUERY&secs=90" 1440 900 </dev/null >/dev/null 2>&1 &
    fpid=$!
    sleep 60
    kill -0 "$fpid" 2>/dev/null && floor_pss+=", the bare scene ($FLOOR_QUERY) $(tree_pss_mib "$fpid") MiB"
    kill "$fpid" 2>/dev/null
    wait "$fpid" 2>/dev/null
else
    echo "(the floor could not be built: $(tail -1 "$PF_TMP/floor/gcc.out" 2>/dev/null))"
fi
floor_of() { [ -n "${floor_cpu[$1]:-}" ] && echo " | floor, a bare web view's static page: ${floor_cpu[$1]} CPU-s ($(as_core "${floor_cpu[$1]}"))"; }

# The app, with a tray to close into.
pf_start watcher /usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py" watch
pf_wait_for "$PF_TMP/watcher.out" '^watching$' 30 || pf_fail "the tray host did not start"
rm -rf "$XDG_DATA_HOME"/*/webview/localstorage
t0=$(date +%s)
pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/bench/whole_app_probe.js" PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK=soft-clay "$APP"
pid=$PF_PID
out="$PF_TMP/app.out"
pf_wait_for "$out" 'pf-bench live ' 300 || { echo "the every-second speed was never set"; pf_stop "$pid" 15; exit 0; }
holds() { grep -o 'pf-bench memory {.*}' "$out" | tail -n1 | sed 's/^pf-bench memory //'; }
until_minute() {
    while [ $(( $(date +%s) - $2 )) -lt $(($1 * 60)) ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 5
    done
}
mib() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }
declare -A web_at
for m in $(printf '%s\n' 1 10 "$SHOWN_MINUTES" | awk -v n="$SHOWN_MINUTES" '$1 <= n' | sort -n | uniq); do
    until_minute "$m" "$t0" || { echo "shown: the app ended before minute $m"; break; }
    web_at[$m]=$(web_rss_kib "$pid")
    echo "shown $m min: $(pss_line "$pid"); resident: app $(mib "$(rss_kib "$pid")") MiB, web processes $(mib "${web_at[$m]}") MiB" \
        "(the page's own $(mib "$(web_process_kib "$pid")") MiB); the page: $(holds)${floor_pss:+ | floor shown, together: $floor_pss}"
    [ "$m" = 1 ] && shown_cpu=$(cpu_minute "$pid")
done
if [ -n "${web_at[10]:-}" ] && [ -n "${web_at[$SHOWN_MINUTES]:-}" ] && [ "$SHOWN_MINUTES" -gt 10 ]; then
    awk -v a="${web_at[10]}" -v b="${web_at[$SHOWN_MINUTES]}" -v n="$SHOWN_MINUTES" \
        'BEGIN{printf "shown, the web processes'"'"' resident slope from minute 10 to %d: %.2f MiB a minute\n", n, (b-a)/1024/(n-10)}'
fi
echo "CPU shown: ${shown_cpu:-?} CPU-s a minute ($(as_core "${shown_cpu:-0}"))$(floor_of 0)"

win=$(main_window)
if [ -n "$win" ]; then
    xdotool windowminimize "$win"
    sleep "$SETTLE_S"
    c=$(EACH=1 cpu_minute "$pid")
    echo "CPU minimised: $c CPU-s a minute ($(as_core "$c"))$(floor_of 1)"
    echo "  by process: $(each_line)"
    xdotool windowactivate "$win" 2>/dev/null || xdotool windowmap "$win"
    sleep 10
    timeout 20 xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
    pf_until 10 main_hidden || echo "(closing did not put the main window away)"
    th=$(date +%s)
    sleep "$SETTLE_S"
    c=$(EACH=1 cpu_minute "$pid")
    echo "CPU hidden in the tray: $c CPU-s a minute ($(as_core "$c"))$(floor_of 2)"
    echo "  by process: $(each_line)"
    until_minute "$HIDDEN_MINUTES" "$th" && echo "hidden $HIDDEN_MINUTES min: $(pss_line "$pid"); the page: $(holds)${floor_pss:+ | floor shown, together: $floor_pss}"
    # settled: the first minutes after closing carry the checks' and notifications' bursts
    c=$(EACH=1 cpu_minute "$pid")
    echo "CPU hidden in the tray after $HIDDEN_MINUTES min: $c CPU-s a minute ($(as_core "$c"))$(floor_of 2)"
    echo "  by process: $(each_line)"
    # brought back from the tray: the shop as it was
    service=$(sed -n 's/^registered \([^ ]*\) .*/\1/p' "$PF_TMP/watcher.out" | head -n1)
    if [ -n "$service" ] && /usr/bin/python3 "$PF_SOURCE_DIR/tests/e2e/sni_host.py" menu "$service" "Open Pennyfold"; then
        tb=$(date +%s%3N)
        pf_until 20 main_shown || echo "(the tray's Open did not bring the main window back)"
        for s in 1 10; do
            sleep_to=$((tb + s * 1000 - $(date +%s%3N)))
            [ "$sleep_to" -gt 0 ] && sleep "$(awk -v m="$sleep_to" 'BEGIN{print m/1000}')"
            w=$(main_window)
            [ -n "$w" ] && import -window "$w" "$PF_SCREENSHOTS/idle-back-${s}s.png" 2>/dev/null &&
                echo "brought back: picture at ${s} s in $PF_SCREENSHOTS/idle-back-${s}s.png"
        done
    fi
else
    echo "(the main window was not found)"
fi
echo "load at the end: $(uptime | sed 's/.*load average: //')"
pf_stop "$pid" 15
