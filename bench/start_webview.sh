# A start of the app's own page on a Halloween day with the season's five
# pieces earned last year, and the shop sheet's first opening after it, in the
# app's web view under Xvfb (never gating; the development page dev/start.html
# through the window probe at the screen's full size):
# - how many shop builds the start makes (each with when it began, how long
#   it took, and whether a newer one began before it built a shop: those end
#   with the models' load they share) and the time until the shop is settled
#   (the last build done, none after it for 3 s), with the pieces that stand on
#   the floor then;
# - the sheet's first opening: the time until every picture is in (drawn
#   thirty at a time on frames of their own) and the longest gap between frames
#   while they fill, beside the same gaps with the sheet open and idle and the
#   bare scene floor of this stack (../shared/tools/scene-floor/run.sh);
# - the sheet's second opening, until every picture is in again.
# The same start without the pieces comes first, for comparison. DAY and OWNED
# change the day and the pieces earned. Needs the window probe
# built (make, or cmake --build build --target window_probe).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_dev_pages_world

DAY=${DAY:-2026-10-29}
OWNED=${OWNED:-5}
# the same start without the season's pieces first, for comparison; the sheet after the one with them
for owned in 0 "$OWNED"; do
    sheet=$([ "$owned" = "$OWNED" ] && echo 1 || echo 0)
    pf_start "start$owned" "$PROBE" "$PAGE" --url "dev/start.html?day=$DAY&owned=$owned&sheet=$sheet" --size 1440x900 --report "$PF_TMP/start$owned.json"
    pid=$PF_PID
    pf_wait_for "$PF_TMP/start$owned.out" '^PROBE report' 600 || pf_fail "the start page did not report"
    [ "$sheet" = 1 ] && pf_screenshot webview-start-sheet >/dev/null
    pf_stop "$pid" 5
    grep -q '"ok":true' "$PF_TMP/start$owned.json" || pf_fail "the start page: $(head -c 600 "$PF_TMP/start$owned.json")"
done

(cd "$PF_SOURCE_DIR" && SECS=5 "$PF_SOURCE_DIR/../shared/tools/scene-floor/run.sh" n=24) >"$PF_TMP/floor.out" 2>&1
grep -q '^scene-floor' "$PF_TMP/floor.out" || echo "(the scene floor did not run: $(tail -1 "$PF_TMP/floor.out"))"

node - "$PF_TMP" 0 "$OWNED" <<'EOF'
const fs = require('fs');
const [dir, ...runs] = process.argv.slice(2);
const floor = fs.readFileSync(`${dir}/floor.out`, 'utf8').split('\n').filter((l) => l.startsWith('scene-floor'))
  .map((l) => Object.fromEntries(l.split(' ').slice(1).map((kv) => kv.split('='))))[0] ?? {};
const built = (r) => r.builds.filter((b) => !b.superseded).length;
for (const owned of runs) {
  const raw = JSON.parse(fs.readFileSync(`${dir}/start${owned}.json`, 'utf8'));
  const r = raw.results ?? raw;
  console.log(`start on ${r.day} (${r.season ?? 'no season'}), ${r.owned.length} of its pieces earned on earlier days (web view, 1440 x 900):`);
  console.log(`  shop builds: ${r.builds.length}, ${built(r)} of them building a shop; settled after ${r.settledMs} ms; season pieces on the floor: ${r.onFloor.length}` +
    (r.onFloor.length ? ` (${r.onFloor.join(', ')})` : ''));
  for (const b of r.builds) {
    console.log(`    at ${b.at} ms for ${b.took} ms, asked by ${b.by.slice(0, 3).join(' < ') || '-'}` +
      (b.superseded ? ' (a newer build began while its models loaded: no shop built)' : ''));
  }
  if (r.sheet) {
    console.log(`the shop sheet's first opening: ${r.sheet.in} of ${r.sheet.pictures} pictures in after ${r.sheet.ms} ms,` +
      ` longest frame gap ${r.sheet.longest} ms over ${r.sheet.frames} frames (pictures in during it: ${r.sheet.during.join(', ') || 'none'})`);
    if (r.sheetAgain) {
      console.log(`  its second opening: ${r.sheetAgain.in} of ${r.sheetAgain.pictures} pictures in after ${r.sheetAgain.ms} ms,` +
        ` longest frame gap ${r.sheetAgain.longest} ms`);
    }
    console.log(`  aims: every picture within 10000 ms, no gap over 1000 ms, at once on the second opening;` +
      ` the start in one build after the first (${built(r) <= 2 ? 'met' : `${built(r) - 1} after the first`}, counting the builds that built a shop)`);
    console.log(`  open and idle: longest gap ${r.sheetOpenIdle.longest} ms, ${(r.sheetOpenIdle.frames / (r.sheetOpenIdle.ms / 1000)).toFixed(1)} frames/s` +
      `  | floor (24 figures) render ${floor.render_ms ?? '-'} ms, ${floor.fps ?? '-'} frames/s`);
  }
}
EOF
