# The store switch of the real app under Xvfb (never gating), against the
# stand-in service: a new user connects a store and adds a second one from the
# stores drawer; then the other store is picked in the drawer SWITCHES (10)
# times. Each switch is timed from the pick to the other shop drawn with its
# loading veil gone (median and spread); after the last, the resident memory
# of the web process (the page's), beside all the app's processes below it;
# then the floors (bench/lib/floors.sh) in the same minutes.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
source "$PF_SOURCE_DIR/tests/e2e/app_lib.sh"
source "$PF_SOURCE_DIR/bench/lib/measure.sh"
source "$PF_SOURCE_DIR/bench/lib/floors.sh"
pf_e2e_init
if [ ! -x "$PF_BINARY_DIR/pennyfold-standin" ]; then
    echo "store switch: no pennyfold-standin (a build for the loopback stand-in has it)"
    exit 0
fi
pf_new_user_setup
probe="$PF_TMP/store_switch_probe.js"
SWITCHES=${SWITCHES:-10}
case "$SWITCHES" in ''|*[!0-9]*|0) echo "store switch: SWITCHES must be a whole number above 0"; exit 0 ;; esac
{ echo "const SWITCHES = $SWITCHES;"; cat "$PF_SOURCE_DIR/bench/store_switch_probe.js" "$PF_SOURCE_DIR/tests/e2e/probe_base.js"; } >"$probe"
pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$probe" "$APP"
pid=$PF_PID
# the connect, the added store and the switches: a loaded machine takes its time
if ! pf_wait_for "$PF_TMP/app.out" 'pf-probe (bench-done|failed) ' 1500; then
    echo "store switch: the switches did not end ($(grep -c 'pf-probe bench-switch ' "$PF_TMP/app.out") of $SWITCHES)"
    pf_stop "$pid" 15
    exit 0
fi
grep -q 'pf-probe failed ' "$PF_TMP/app.out" && echo "store switch: $(grep -o 'pf-probe failed.*' "$PF_TMP/app.out" | tail -n1)"
times=($(grep -o 'pf-probe bench-switch {.*}' "$PF_TMP/app.out" | sed 's/.*"ms":\([0-9-]*\).*/\1/'))
if [ ${#times[@]} -gt 0 ]; then
    echo "store switch, pick to the other shop drawn, veil gone: median $(median "${times[@]}") ms, spread $(spread "${times[@]}") ms over ${#times[@]} switches (${times[*]} ms)"
fi
# the breakdown of the switch that took the median time: the new page's load, its start's moments, its builds' steps
median_n=$(grep -o 'pf-probe bench-switch {.*}' "$PF_TMP/app.out" | sed 's/.*"n":\([0-9]*\),"ms":\([0-9-]*\).*/\2 \1/' | sort -n | awk '{a[NR]=$2} END {print a[int((NR+1)/2)]}')
grep -o 'pf-probe bench-switch-timeline {.*}' "$PF_TMP/app.out" | sed 's/^pf-probe bench-switch-timeline //' | node -e '
const want = +process.argv[1];
const t = require("fs").readFileSync(0, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l)).find((r) => r.n === want);
if (!t) process.exit(0);
console.log(`  switch ${t.n} (${t.ms} ms), from the pick: the new page loaded at ${t.load} ms; ` + t.marks.map(([n, at]) => `${n} ${at}`).join(", ") + " ms");
if (t.nav && t.nav.length) console.log("    the reload: " + t.nav.map(([n, at]) => `${n} ${at}`).join(", ") + " ms");
const builds = [...new Set(t.spans.filter((s) => /^build\d+:/.test(s[0])).map((s) => s[0].split(":")[0]))];
for (const b of builds) console.log(`    ${b}: ` + t.spans.filter((s) => s[0].startsWith(b + ":")).map((s) => `${s[0].slice(b.length + 1)} ${s[2]}`).join(", ") + " ms");
const files = t.spans.filter((s) => /^(fetch|parse) /.test(s[0]));
if (files.length) {
  const fetched = files.filter((s) => s[0].startsWith("fetch"));
  const ends = fetched.map((s) => s[1] + s[2]).sort((a, b) => a - b);
  console.log(`    model files: ${fetched.length}, fetch and parse ${files.reduce((a, s) => a + s[2], 0)} ms summed;` +
    ` asked from ${Math.min(...fetched.map((s) => s[1]))} ms, in from ${ends[0]} to ${ends[ends.length - 1]} ms (half by ${ends[ends.length >> 1]})`);
}
' "${median_n:-0}"
# the floors, in the same minutes: a bare web view's first paint, the bare scene's first frame
if floors_prepare; then
    FLOOR_QUERY=${FLOOR_QUERY:-n=3&static=50}
    echo "  floors: a bare web view's static page painted in $(floor_first_paint || echo -) ms;" \
        "a bare scene's first frame ($FLOOR_QUERY) in $(floor_first_frame "$FLOOR_QUERY" || echo -) ms"
else
    echo "  (the floors could not be built)"
fi
mib() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }
echo "after ${#times[@]} switches: the web process $(mib "$(web_process_kib "$pid")") MiB resident" \
    "(all processes below the app $(mib "$(web_rss_kib "$pid")") MiB, the app $(mib "$(rss_kib "$pid")") MiB)"
pf_stop "$pid" 15
