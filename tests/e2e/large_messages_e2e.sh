# Many large calls from the page, through the real shell: 200 calls of 3 MiB
# each (one at a time, four at once, and after pauses that let the engine
# drop its script context between them). Every one is answered, the shell
# lives on and ends normally, and its memory does not grow with the calls;
# one call over the limit is refused as too large.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_service_world

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$PF_APP_PID/status"; }

pf_start_app app first large
pf_wait_note '^large quarter ' 240 || pf_fail "the first quarter of the calls was never answered"
early=$(rss_kib)
pf_wait_note '^large done' 420 || pf_fail "the calls were never all answered"
late=$(rss_kib)
kill -0 "$PF_APP_PID" 2>/dev/null || pf_fail "the app ended during the calls"
pf_notes >"$PF_TMP/notes"
cat "$PF_TMP/notes"

all=$(sed -n 's/^large all answered=\([0-9]*\) refused=\([0-9]*\)$/\1 \2/p' "$PF_TMP/notes")
[ -n "$all" ] || pf_fail "no count of the answers"
set -- $all
[ $(($1 + $2)) -eq 200 ] || pf_fail "$(($1 + $2)) of 200 calls were answered"
grep -q '^large over refused .*too large' "$PF_TMP/notes" || pf_fail "a call over the limit was not refused as too large"
# Three quarters of the calls moved 450 MiB through the shell: a copy of each
# kept would show as hundreds of MiB.
grown=$(((late - early) / 1024))
echo "shell memory after a quarter of the calls: $((early / 1024)) MiB, after all: $((late / 1024)) MiB"
[ "$grown" -lt 120 ] || pf_fail "the shell grew by $grown MiB over 150 large calls"

pf_stop "$PF_APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "large messages: ok"
