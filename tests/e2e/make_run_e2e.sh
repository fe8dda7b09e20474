# The app as `make run` starts it, with nothing else set: the shell picks the
# web views' renderer for this display and logs it, the page draws the demo
# shop, and the self-test logs its line with shoppers drawn.
source "$(dirname "$0")/harness.sh"
pf_e2e_init
pf_app_world pennyfold
pf_start app env PEVEX_SELFTEST=1 "$APP"
app_pid=$PF_PID

pf_wait_for "$LOG" ' renderer (dmabuf|no-dmabuf) \(' 60 || pf_fail "no renderer line: $(cat "$LOG" 2>/dev/null)"
grep -m1 ' renderer ' "$LOG"
# the self-test's own steps: the build, 4 s, the fast-forward, 3 s and 20 s of frames
pf_wait_for "$LOG" ' selftest draws_per_sec=' 240 || pf_fail "no self-test line: $(tail -n 20 "$LOG" 2>/dev/null)"
line=$(grep -m1 ' selftest draws_per_sec=' "$LOG")
echo "$line"
shoppers=$(sed -n 's/.* shoppers=\([0-9]*\) .*/\1/p' <<<"$line")
(( ${shoppers:-0} > 0 )) || pf_fail "no shoppers in the shop: $line"
rate=$(sed -n 's/.*draws_per_sec=\([0-9.]*\) .*/\1/p' <<<"$line")
awk "BEGIN{exit !(${rate:-0} > 0)}" || pf_fail "the shop was never drawn: $line"
! grep -q ' cannot draw' "$LOG" || pf_fail "the page could not draw: $(grep ' cannot draw' "$LOG")"
shot=$(pf_screenshot make-run-shop)
pf_not_blank "$shot"
echo "shop with $shoppers shoppers: $shot"
pf_stop "$app_pid" 15 || pf_fail "the app did not end on SIGTERM"
echo "make run: ok"
