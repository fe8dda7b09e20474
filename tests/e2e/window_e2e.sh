# The window behaviours that need a real X server and window manager: a
# press on a drag area moves the window, a double press toggles maximise, a
# prevented close keeps the window, and a second start hands over to the
# first copy; a second, small window built from a fixed, frameless,
# always-on-top record hears the main page's events and shares its storage.
# Driven with xdotool under openbox.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

pf_probe_page

pf_start_display
pf_start_dbus
pf_start_wm
pf_start notifications /usr/bin/python3 "$(dirname "$0")/fake_notifications.py" "$PF_TMP/notifications.jsonl"
pf_wait_for "$PF_TMP/notifications.out" '^ready' 20 || pf_fail "the stand-in notification server did not start"
pf_start probe "$PROBE" "$PAGE" --report "$PF_TMP/report.json" --single-instance --keep-on-close --two-windows
probe_pid=$PF_PID
probe_started=$SECONDS
pf_wait_for "$PF_TMP/probe.out" '^PROBE report ' 90 || pf_fail "the page never reported"

# Notifications reach the server with the body escaped, shown as written.
pf_wait_for "$PF_TMP/notifications.jsonl" 'Constructed' 10 || pf_fail "the page's notifications never arrived"
python3 - "$PF_TMP/notifications.jsonl" <<'PY' || pf_fail "notifications arrived wrong: $(cat "$PF_TMP/notifications.jsonl")"
import json, sys
got = [json.loads(l) for l in open(sys.argv[1])]
want = [("Order <1>", "&lt;b&gt;Sold&lt;/b&gt; &amp; more"), ("Constructed", "a &lt; b")]
sys.exit(0 if [(g["summary"], g["body"]) for g in got] == want else 1)
PY

# The small window: its record's properties, and what its page heard.
pf_wait_for "$PF_TMP/probe.out" '^PROBE mini-report ' 30 || pf_fail "the small window's page never reported"
sed -n 's/^PROBE mini-report //p' "$PF_TMP/probe.out" | python3 -c '
import json, sys
r = json.load(sys.stdin)
want = {"label": "mini", "payload": {"from": "main"}, "windowLabel": "main", "stored": "from-main", "storageEvent": "from-main"}
bad = {k: r.get(k) for k in want if r.get(k) != want[k]}
sys.exit("small window heard: %s" % bad if bad else 0)' || pf_fail "the small window missed the main page's event or storage"
mini=$(timeout 20 xdotool search --sync --name '^Pennyfold mini$' | head -n1)
[ -n "$mini" ] || pf_fail "no small window"
props=$(xprop -id "$mini")
for state in _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
    grep -q "_NET_WM_STATE(ATOM) = .*$state" <<<"$props" || pf_fail "small window lacks $state"
done
grep -q 'minimum size: 380 by 528' <<<"$props" && grep -q 'maximum size: 380 by 528' <<<"$props" ||
    pf_fail "the fixed window does not keep its size: $(grep -A3 WM_NORMAL_HINTS <<<"$props")"
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0' <<<"$props" || pf_fail "the small window has a frame"
grep -q '"area":\[0,0,1440,900\]' "$PF_TMP/probe.out" || pf_fail "monitor not reported as 1440x900: $(grep monitors "$PF_TMP/probe.out")"

win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pennyfold probe$' | head -n1)
[ -n "$win" ] || pf_fail "no probe window on screen"
geometry() { xdotool getwindowgeometry --shell "$win" | tr '\n' ' '; }
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || pf_fail "the default window icon is missing"
read -r bx by bw bh < <(python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["results"]["bar"]; print(int(b["x"]), int(b["y"]), int(b["width"]), int(b["height"]))' "$PF_TMP/report.json")
eval "$(geometry)"
x0=$X y0=$Y w0=$WIDTH
px=$((X + bx + bw / 3)) py=$((Y + by + bh / 2))

# Drag: press on the marked bar, move, release.
xdotool mousemove "$px" "$py"
sleep 0.3
xdotool mousedown 1
sleep 0.5
for step in 1 2 3 4 5 6; do xdotool mousemove "$((px + step * 25))" "$((py + step * 10))"; sleep 0.1; done
xdotool mouseup 1
moved_by_drag() {
    eval "$(geometry)"
    dx=$((X - x0)) dy=$((Y - y0))
    [ "$dx" -ge 140 ] && [ "$dx" -le 160 ] && [ "$dy" -ge 50 ] && [ "$dy" -le 70 ]
}
pf_until 5 moved_by_drag || pf_fail "dragging the bar moved the window by $dx,$dy instead of 150,60"
sleep 0.3

# A press outside the drag area (the heading) does not move it.
eval "$(geometry)"
x1=$X y1=$Y
xdotool mousemove "$((X + 60))" "$((Y + 40))" mousedown 1
sleep 0.3
xdotool mousemove "$((X + 160))" "$((Y + 140))"
sleep 0.3
xdotool mouseup 1
sleep 0.3
eval "$(geometry)"
[ "$X" -eq "$x1" ] && [ "$Y" -eq "$y1" ] || pf_fail "a press outside the drag area moved the window"

# A press on a button inside the drag area does not move it either.
read -r cx cy < <(python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["results"]["button"]; print(int(b["x"]), int(b["y"]))' "$PF_TMP/report.json")
xdotool mousemove "$((X + cx))" "$((Y + cy))" mousedown 1
sleep 0.3
xdotool mousemove "$((X + cx + 100))" "$((Y + cy + 100))"
sleep 0.3
xdotool mouseup 1
sleep 0.3
eval "$(geometry)"
[ "$X" -eq "$x1" ] && [ "$Y" -eq "$y1" ] || pf_fail "a press on a button inside the drag area moved the window"

# Double press on the bar: maximised (as wide as the screen).
px=$((X + bx + bw / 3)) py=$((Y + by + bh / 2))
xdotool mousemove "$px" "$py" click --repeat 2 --delay 60 1
maximised() { eval "$(geometry)"; [ "$WIDTH" -ge 1400 ]; }
pf_until 5 maximised || pf_fail "a double press did not maximise (width $WIDTH)"
sleep 0.5
shot=$(pf_screenshot window-maximised)
pf_not_blank "$shot"

# Close request: the probe prevents it; the window stays.
timeout 20 xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
pf_wait_for "$PF_TMP/probe.out" '^PROBE window main close' 10 || pf_fail "the close request never reached the handler"
sleep 0.5
xdotool getwindowname "$win" >/dev/null 2>&1 || pf_fail "a prevented close still destroyed the window"

# The pages' web processes end: the call the main page left open is abandoned.
# (A web process that ends in the app's first 45 s makes the app start again
# on the other renderer path, letting go of its single-instance lock while it
# does: this step is about a later end, so it comes after those 45 s.)
while [ $((SECONDS - probe_started)) -le 47 ]; do sleep 1; done
before=$(grep -c '^PROBE abandoned' "$PF_TMP/probe.out")
web=$(ps -o pid=,comm= --ppid "$probe_pid" | awk '$2 ~ /^WebKitWebProces/ {print $1}')
[ -n "$web" ] || pf_fail "no web process under the probe"
kill -KILL $web
abandoned_again() { [ "$(grep -c '^PROBE abandoned' "$PF_TMP/probe.out")" -gt "$before" ]; }
pf_until 30 abandoned_again || pf_fail "a call open when its web process ended was never abandoned"

# Second start: hands over and ends; the first copy hears of it.
kill -0 "$probe_pid" 2>/dev/null || pf_fail "the first copy ended after its web processes did"
# (a second copy that finds no running one stays up as the first: the limit
# makes that a failure with its output, not a road left hanging)
timeout 60 "$PROBE" "$PAGE" --single-instance >"$PF_TMP/second.out" 2>&1
code=$?
[ "$code" -eq 0 ] || pf_fail "the second copy ended with $code: $(tail -n 5 "$PF_TMP/second.out")"
grep -q 'handed-over=1' "$PF_TMP/second.out" || pf_fail "the second copy did not hand over: $(cat "$PF_TMP/second.out")"
pf_wait_for "$PF_TMP/probe.out" '^PROBE second-start' 10 || pf_fail "the first copy never heard of the second start"

pf_stop "$probe_pid" 15 || pf_fail "the probe did not end on SIGTERM"
echo "window: ok"
