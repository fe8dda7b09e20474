# A page that gets no WebGL on the path the app chose itself: the shell logs
# why and starts itself again on the other path, once; on that one it keeps
# going whatever the page says.
source "$(dirname "$0")/harness.sh"
pf_e2e_init
pf_app_world pennyfold-standin
pf_start app env PEVEX_SELFTEST=1 PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/no_webgl_probe.js" "$APP"
app_pid=$PF_PID

pf_wait_for "$LOG" ' page cannot draw: no WebGL on the test machine; starting again on the other renderer path$' 120 ||
    pf_fail "the first page never said it cannot draw"
pf_wait_for "$LOG" ' renderer [a-z-]+ \(the second try' 60 || pf_fail "no second try"
pf_wait_for "$LOG" ' page cannot draw: no WebGL on the test machine$' 120 ||
    pf_fail "the page on the second path never said it cannot draw"
cat "$LOG"
(( $(grep -cE ' renderer [a-z-]+ \(' "$LOG") == 2 )) || pf_fail "the path changed more than once"
(( $(grep -c 'starting again' "$LOG") == 1 )) || pf_fail "the app started again more than once"
kill -0 "$app_pid" 2>/dev/null || pf_fail "the app ended"
pf_stop "$app_pid" 15 || pf_fail "the app did not end on SIGTERM"
echo "renderer switch: ok"
