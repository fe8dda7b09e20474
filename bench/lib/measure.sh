# Shared by the whole-app benches (source it; it is no bench of its own):
#   median N...           the middle of the numbers
#   spread N...           the lowest and the highest, as "LOW–HIGH"
#   rss_kib PID           a process's resident memory, KiB (0 when gone)
#   descendants PID       every process below PID, one a line
#   web_rss_kib PID       every process below PID (the web view's), summed, KiB
#   web_view_processes PID  the WebKitWebProcesses below PID, one a line
#   web_process_kib PID   the largest WebKitWebProcess below PID (the page's own), KiB
#   web_share_line PID    each web process below PID by its own share of memory (PSS:
#                         pages shared with other processes, the engine's libraries
#                         among them, split between them), largest first, and the sum
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
spread() { printf '%s\n' "$@" | sort -n | awk 'NR==1 {lo=$1} {hi=$1} END {print lo "–" hi}'; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
descendants() {
    local p kids=("$1") next c
    while [ ${#kids[@]} -gt 0 ]; do
        next=()
        for p in "${kids[@]}"; do
            for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do
                echo "$c"
                next+=("$c")
            done
        done
        kids=("${next[@]}")
    done
}
web_rss_kib() {
    local total=0 c
    for c in $(descendants "$1"); do total=$((total + $(rss_kib "$c"))); done
    echo "$total"
}
# the page's web processes below PID (the name as the system keeps it, cut to 15 characters)
web_view_processes() {
    local c
    for c in $(descendants "$1"); do
        if [ "$(cat /proc/"$c"/comm 2>/dev/null)" = WebKitWebProces ]; then echo "$c"; fi
    done
}
web_process_kib() {
    local most=0 c k
    for c in $(web_view_processes "$1"); do
        k=$(rss_kib "$c")
        [ "$k" -gt "$most" ] && most=$k
    done
    echo "$most"
}
pss_kib() { awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
web_share_line() {
    local c shares=() total=0 k
    for c in $(web_view_processes "$1"); do
        k=$(pss_kib "$c")
        shares+=("$k")
        total=$((total + k))
    done
    printf '%s\n' "${shares[@]}" | sort -rn | awk -v t="$total" '{printf "%s%.1f", (NR > 1 ? " + " : ""), $1 / 1024} END {printf " MiB, together %.1f MiB", t / 1024}'
}

# clock ticks of CPU (user and system) of PID and every process below it,
# with those of the ended processes their parents have reaped: a process that
# ends between two counts moves its time into its parent's, so the difference
# still holds it (without, it would go missing and could even go negative)
ticks() {
    local p total=0
    for p in "$1" $(descendants "$1"); do
        total=$((total + $(awk '{print $14 + $15 + $16 + $17}' "/proc/$p/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
