# Page calls answered late, through the real shell: the stand-in holds every
# tool answer 12 s, longer than the engine keeps an idle script context, and
# the page makes two tool calls at once, ten rounds, reloading during one of
# them. Every call is answered, the answers that come for the reloaded page
# take nothing down, and the app lives to the end and quits normally.
# SLOW_MS sets the hold; VALGRIND=1 runs the shell under valgrind and fails on
# any invalid read or write in it (scripts/slow-replies-valgrind; not in
# make test: it takes many minutes).
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_service_world
SLOW_MS=${SLOW_MS:-12000}
pf_control script "{\"route\": \"/mcp\", \"pass\": true, \"delay_ms\": $SLOW_MS, \"times\": 1000}" >/dev/null

under=()
if [ -n "${VALGRIND:-}" ]; then
    command -v valgrind >/dev/null || pf_fail "valgrind is not installed"
    under=(valgrind --trace-children=no --undef-value-errors=no --num-callers=30
           --suppressions="$PF_SOURCE_DIR/tests/e2e/valgrind-ld.supp" --log-file="$PF_TMP/valgrind.%p.txt")
fi
pf_start app env PEVEX_SELFTEST=1 PEVEX_SELFTEST_TYPE=none PF_WEBVIEW_CONSOLE=1 \
    PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/slow_replies_probe.js" "${under[@]}" "$PF_APP"
app=$PF_PID
limit=$((SLOW_MS * 30 / 1000 + 120))
[ -n "${VALGRIND:-}" ] && limit=$((limit * 6))
end=$((SECONDS + limit))
while [ "$SECONDS" -lt "$end" ] && kill -0 "$app" 2>/dev/null && ! grep -q 'pf-slow done' "$PF_TMP/app.out"; do
    sleep 1
done
grep -o 'pf-slow .*' "$PF_TMP/app.out" | cut -c1-300
kill -0 "$app" 2>/dev/null || { wait "$app"; pf_fail "the app ended during the slow calls (exit $?)"; }
grep -q 'pf-slow done' "$PF_TMP/app.out" || pf_fail "the rounds did not end within $limit s"
grep -q 'pf-slow reloaded {"round":5}' "$PF_TMP/app.out" || pf_fail "the page did not come back after its reload"
rounds=$(grep -c 'pf-slow round ' "$PF_TMP/app.out")
[ "$rounds" -eq 9 ] || pf_fail "$rounds rounds of 9 were logged"
# every slow call answered with the tool's result, none refused
answered=$(grep -o 'pf-slow round .*' "$PF_TMP/app.out" | grep -o '"ok":' | wc -l)
[ "$answered" -eq 27 ] || pf_fail "$answered of 27 calls (9 rounds of a small one and two slow ones) were answered"
pf_quits_normally "$app"
if [ -n "${VALGRIND:-}" ]; then
    # the shell's log, and those of any process it forked before an exec
    ls "$PF_TMP"/valgrind.*.txt >/dev/null 2>&1 || pf_fail "no valgrind log of the shell"
    for log in "$PF_TMP"/valgrind.*.txt; do
        if grep -q 'Invalid \(read\|write\|free\)' "$log"; then
            grep -m 1 -A 40 'Invalid \(read\|write\|free\)' "$log"
            pf_fail "valgrind saw invalid memory use in the shell ($log)"
        fi
    done
    grep -h 'ERROR SUMMARY' "$PF_TMP"/valgrind.*.txt
fi
echo "slow replies: ok"
