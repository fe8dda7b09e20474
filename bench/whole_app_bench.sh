# Whole-app figures of the real app under Xvfb (never gating), in self-test
# mode on its demo store, each beside its floor measured in the same run (the
# machine may be shared: the ratio to the floor is the figure that travels):
# - window to the skeleton's first paint, both looks (median of RUNS starts),
#   beside a bare WebKitGTK window's first paint of a static page;
# - start to the shop drawn with the loading veil gone (first and for good, as
#   the page hid it, and when its fade-out began: the
#   self-test's busy feed may earn a piece whose rebuild brings the veil back),
#   beside the bare scene floor's first frame (FLOOR_QUERY: its figures and draw calls);
# - the start's breakdown of the median run: the script's load and run, the
#   start-up's steps, the model files fetched and parsed, each build's steps
#   (the town, the shop, the warm-up's textures and shader compiles), the
#   first frames;
# The memory over a long run shown (each process's own share and resident
# memory at 1, 10 and 30 minutes, and the slope from minute 10 on) comes from
# idle_memory_bench.sh, whose soak is the bench's only one.
# LOOKS (both) names the looks to start in.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
source "$PF_SOURCE_DIR/bench/lib/measure.sh"
source "$PF_SOURCE_DIR/bench/lib/floors.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold"
[ -x "$APP" ] || pf_fail "no $APP (build first)"
PROBE_JS="$PF_SOURCE_DIR/bench/whole_app_probe.js"
pf_no_updates
pf_start_display
pf_start_dbus
pf_start_wm

run_app() {  # run_app NAME LOOK: the app in self-test mode with the probe (pid in PF_PID)
    pf_start "$1" env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PROBE_JS" PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$2" "$APP"
}
line_of() { grep -o "pf-bench $2 {.*}" "$1" | head -n1 | sed "s/^pf-bench $2 //"; }

RUNS=${RUNS:-3}
FLOOR_QUERY=${FLOOR_QUERY:-n=3&static=50}
floor_ok=0
floors_prepare && floor_ok=1 || echo "(the floors could not be built: $(tail -1 "$PF_TMP/floor/gcc.out" 2>/dev/null))"
summary="$PF_TMP/summary.jsonl"
: >"$summary"
for look in ${LOOKS:-soft-clay village}; do
    for (( run=1; run<=RUNS; run++ )); do
        rm -rf "$XDG_DATA_HOME"/*/webview/localstorage
        t0=$(date +%s%3N)
        run_app "start-$look-$run" "$look"
        pid=$PF_PID
        out="$PF_TMP/start-$look-$run.out"
        pf_wait_for "$out" 'pf-bench timeline ' 300 || true
        pf_stop "$pid" 15
        # the floors' turns between the app's, so both see the same machine
        fp=""; ff=""
        if [ "$floor_ok" = 1 ]; then
            fp=$(floor_first_paint)
            ff=$(floor_first_frame "$FLOOR_QUERY")
            fl=$(grep -o 'calls=[0-9]* triangles=[0-9]*' "$PF_TMP/floor/last.out" | head -n1)
        fi
        printf '{"look":"%s","t0":%s,"painted":%s,"drawn":%s,"timeline":%s,"floorPaint":%s,"floorFrame":%s,"floorCounts":"%s"}\n' \
            "$look" "$t0" "$(line_of "$out" painted || true)" "$(line_of "$out" drawn || true)" "$(line_of "$out" timeline || true)" \
            "${fp:-null}" "${ff:-null}" "${fl:-}" | sed 's/:,/:null,/g; s/:}/:null}/g' >>"$summary"
    done
done

node - "$summary" "$FLOOR_QUERY" <<'EOF'
const fs = require('fs');
const [file, floorQuery] = process.argv.slice(2);
const runs = fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
const median = (xs) => {
  const s = xs.filter((x) => typeof x === 'number').sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : null;
};
const ratio = (a, b) => (a && b ? ` = ${(a / b).toFixed(1)}x the floor` : '');
for (const look of ['soft-clay', 'village']) {
  const mine = runs.filter((r) => r.look === look);
  if (mine.length === 0) continue;
  // the engine's own first paint where it reports one; else the probe's frame after the document's end
  const painted = mine.map((r) => (r.painted ? (r.painted.paint ?? r.painted.at) - r.t0 : null));
  const drawn = mine.map((r) => (r.drawn ? r.drawn.at - r.t0 : null));
  const first = mine.map((r) => (r.drawn?.first ? r.drawn.first - r.t0 : null));
  const fp = median(mine.map((r) => r.floorPaint));
  const ff = median(mine.map((r) => r.floorFrame));
  const p = median(painted);
  const d = median(drawn);
  console.log(`${look}:`);
  console.log(`  window to the skeleton's first paint: ${p ?? '-'} ms (runs: ${painted.join(' ')})` +
    ` | floor, a bare web view's static page: ${fp ?? '-'} ms${ratio(p, fp)}`);
  const probe = mine.map((r) => (r.painted ? r.painted.at - r.t0 : null));
  console.log(`    the page's first frame task after the document's end (the probe's): ${median(probe) ?? '-'} ms`);
  console.log(`  start to the shop drawn, veil gone: ${d ?? '-'} ms (runs: ${drawn.join(' ')})` +
    ` | floor, a bare scene's first frame (${floorQuery}; ${mine.find((r) => r.floorCounts)?.floorCounts ?? '-'}): ${ff ?? '-'} ms${ratio(d, ff)}`);
  console.log(`  start to the first build drawn, veil first gone: ${median(first) ?? '-'} ms (runs: ${first.join(' ')})` +
    ` | floor, a bare scene's first frame: ${ff ?? '-'} ms${ratio(median(first), ff)}`);
  const fade = mine.map((r) => (r.drawn?.fade ? r.drawn.fade - r.t0 : null));
  const polled = mine.map((r) => (r.drawn?.polled ? r.drawn.polled - r.t0 : null));
  console.log(`    its last fade-out began: ${median(fade) ?? '-'} ms (runs: ${fade.join(' ')}); the probe's poll saw it gone at ${median(polled) ?? '-'} ms`);
  // the breakdown of the run that drew in the median time
  const middle = mine.find((r, i) => drawn[i] === d && r.timeline) ?? mine.find((r) => r.timeline);
  if (!middle) {
    console.log('  (no timeline came from the page)');
    continue;
  }
  const t = middle.timeline;
  const since = t.origin - middle.t0;
  const at = (ms) => `${Math.round(ms + since)} ms`;
  console.log(`  breakdown (one run, times from the window's start; the page began at ${since} ms):`);
  if (t.script) console.log(`    the script: asked at ${at(t.script.start)}, loaded at ${at(t.script.end)}${t.script.bytes ? ` (${(t.script.bytes / 1e6).toFixed(1)} MB)` : ''}`);
  const marks = new Map(t.marks);
  for (const name of ['script-run', 'script-evaluated', 'start', 'account-ready', 'scene-made', 'features-installed', 'start-done']) {
    if (marks.has(name)) console.log(`    ${name}: ${at(marks.get(name))}`);
  }
  const spans = t.spans.map(([name, start, took]) => ({ name, start, took }));
  for (const s of spans.filter((s) => s.name.startsWith('scene:'))) console.log(`    ${s.name}: ${s.took} ms`);
  const files = (kind) => spans.filter((s) => s.name.startsWith(kind + ' '));
  const fetched = files('fetch');
  const parsed = files('parse');
  if (fetched.length) {
    const first = Math.min(...fetched.map((s) => s.start));
    const last = Math.max(...parsed.map((s) => s.start + s.took), ...fetched.map((s) => s.start + s.took));
    const sum = (xs) => xs.reduce((a, s) => a + s.took, 0);
    const slowest = [...parsed].sort((a, b) => b.took - a.took).slice(0, 3).map((s) => `${s.name.slice(6)} ${s.took}`).join(', ');
    console.log(`    model files: ${fetched.length} fetched, ${parsed.length} parsed, from ${at(first)} to ${at(last)}` +
      ` (fetch ${sum(fetched)} ms and parse ${sum(parsed)} ms summed over the files; slowest parses: ${slowest})`);
  }
  const builds = [...new Set(spans.filter((s) => /^build\d+:/.test(s.name)).map((s) => s.name.split(':')[0]))];
  const firstFrame = spans.find((s) => s.name === 'build1:first frame');
  if (firstFrame) console.log(`    the first build's first frame drawn at ${at(firstFrame.start + firstFrame.took)}`);
  for (const b of builds) {
    const mine = spans.filter((s) => s.name.startsWith(b + ':'));
    const steps = mine.filter((s) => !s.name.includes(':upload '));
    const start = Math.min(...mine.map((s) => s.start));
    console.log(`    ${b} from ${at(start)}: ` + steps.map((s) => `${s.name.slice(b.length + 1)} ${s.took}`).join(', ') + ' ms');
    // the warm-ups' slow uploads (40 ms or more each), slowest first
    const uploads = mine.filter((s) => s.name.includes(':upload ')).sort((x, y) => y.took - x.took);
    if (uploads.length) {
      const sum = uploads.reduce((a, s) => a + s.took, 0);
      console.log(`      slow uploads: ${uploads.length}, ${sum} ms: ` +
        uploads.slice(0, 8).map((s) => `${s.name.split(':upload ')[1]} ${s.took}`).join(', ') + ' ms');
    }
  }
  console.log(`    the first frames after the veil went, gaps: ${(t.frames ?? []).join(' ')} ms`);
}
EOF
echo "(startup_bench.sh: the time to the first page command, for comparison)"
