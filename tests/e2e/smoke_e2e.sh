# A real window under Xvfb: the probe serves the built page folder plus the
# probe page through the custom scheme; the page calls a command, hears a
# shell event and a page event, and reports; the screen must show it.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

pf_probe_page --built

pf_start_display
pf_start_dbus
pf_start_wm
pf_start probe "$PROBE" "$PAGE" --report "$PF_TMP/report.json"
probe_pid=$PF_PID

pf_wait_for "$PF_TMP/probe.out" '^PROBE report ' 90 || pf_fail "the page never reported"
python3 -c 'import json,sys; sys.exit(0 if json.load(open(sys.argv[1]))["ok"] is True else 1)' "$PF_TMP/report.json" ||
    pf_fail "the page saw a fault: $(cat "$PF_TMP/report.json")"
grep -q '^PROBE abandoned' "$PF_TMP/probe.out" || pf_fail "the call left open by the reloaded page was not abandoned"
pf_shot_drawn smoke  # the last frame reaches the screen
shot=$PF_SCREENSHOTS/smoke.png

pf_stop "$probe_pid" 15 || pf_fail "the probe did not end on SIGTERM"
grep -q '^PROBE exit-requested none' "$PF_TMP/probe.out" || pf_fail "SIGTERM did not reach the exit handler"
grep -q '^PROBE exited 0' "$PF_TMP/probe.out" || pf_fail "the probe did not end its loop with code 0"
echo "smoke: ok ($shot)"
