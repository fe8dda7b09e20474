# The real app in self-test mode under Xvfb: the page starts on the demo
# store, fills the shop with simulated visitors, measures its drawing and
# logs one self-test line with shoppers in the shop; the screen shows them.
source "$(dirname "$0")/harness.sh"
pf_e2e_init
pf_app_world pennyfold
pf_start app env PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="${PF_SELFTEST_LOOK:-soft-clay}" PEVEX_SELFTEST_TYPE="${PF_SELFTEST_TYPE:-fashion}" "$APP"
app_pid=$PF_PID

# pictures while it runs, the last one from the measured stretch
running="app-selftest-${PF_SELFTEST_LOOK:-soft-clay}-running"
noted() { grep -q ' selftest draws_per_sec=' "$LOG" 2>/dev/null; }
for (( i=0; i<48; i++ )); do
    noted && break
    import -window root "$PF_TMP/$running.png" 2>/dev/null && ! noted && cp "$PF_TMP/$running.png" "$PF_SCREENSHOTS/$running.png"
    pf_until 5 noted && break
done
pf_wait_for "$LOG" ' selftest draws_per_sec=' 10 || pf_fail "no self-test line: $(tail -n 20 "$LOG" 2>/dev/null)"
line=$(grep -m1 ' selftest draws_per_sec=' "$LOG")
echo "$line"
shoppers=$(sed -n 's/.* shoppers=\([0-9]*\) .*/\1/p' <<<"$line")
(( ${shoppers:-0} > 0 )) || pf_fail "no shoppers in the shop: $line"
# the frame's figures hold every pass, so at least the last pass's
frame_calls=$(sed -n 's/.* frame_calls=\([0-9]*\) .*/\1/p' <<<"$line")
last_calls=$(sed -n 's/.* last_pass_calls=\([0-9]*\) .*/\1/p' <<<"$line")
(( ${frame_calls:-0} > ${last_calls:-0} )) || pf_fail "the frame's calls are not over all its passes: $line"
# the loop's pacing: one frame time, held back only at the lowest quality
draw_gap=$(sed -n 's/.* draw_gap_ms=\([0-9]*\) .*/\1/p' <<<"$line")
quality=$(sed -n 's/.* quality=\([0-9]*\) .*/\1/p' <<<"$line")
(( ${draw_gap:-0} == 33 || (${draw_gap:-0} > 33 && ${quality:-0} == 4) )) || pf_fail "drawing held back with quality to give, or no pacing: $line"
grep -q "look=${PF_SELFTEST_LOOK:-soft-clay} type=${PF_SELFTEST_TYPE:-fashion} " <<<"$line" || pf_fail "not the asked shop: $line"
shot=$(pf_screenshot "app-selftest-${PF_SELFTEST_LOOK:-soft-clay}")
pf_not_blank "$shot"
echo "shop with $shoppers shoppers: $shot"
pf_stop "$app_pid" 15 || pf_fail "the app did not end on SIGTERM"
echo "app self-test: ok"
