# The whole built shop in the app's own web view under Xvfb (never gating):
# draw calls of the colour pass and of the shadow maps, triangles and shadow
# casters' triangles, textures, the time of a build and of a rebuild, and the
# mean and 99th-percentile frame time with shadows drawn every frame, for both
# looks with models, soft-clay without, and two store types. Each figure is
# printed beside the bare scene floor of this stack (../shared/tools/scene-floor)
# run in the same session with as many static meshes as the shop's colour pass
# has calls, as a ratio shop / floor; then the aim of the colour pass (60
# calls, 80 with the whole catalogue) and, where it is passed, what draws most.
# Needs the window probe built (make, or cmake --build build --target window_probe).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
SECS=${SECS:-8}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_dev_pages_world

# the fourth field places the live boards, the cart rack and the van in the shop; the fifth
# places the fourteen decorations that show the store's day ("deco", with a seeded demo feed's
# figures on their faces), dresses the shop for a season with that season's pieces set out,
# or places one copy of every catalogue row, each at its first place ("catalogue")
DECORATIONS=picture,new-arrivals,mannequin,world-map,rush-clock,world-clocks,calendar,goal,stock-shelves,review-wall,sold-out-stand,fix-plaques,gifts,armchair
HOLIDAY_PIECES=xmas-tree,wreath,garland,gift-stack,snowman
HALLOWEEN_PIECES=scarecrow,ghost-lantern,leaf-garland,pumpkins,pumpkin-cart
CASES=("soft-clay fashion 1 0 -" "village fashion 1 0 -" "soft-clay fashion 0 0 -" "village beauty 1 0 -" "soft-clay fashion 1 1 -" "village fashion 1 1 -"
    "soft-clay fashion 1 0 deco" "village fashion 1 0 deco"
    "soft-clay fashion 1 0 holidays" "village fashion 1 0 holidays" "soft-clay fashion 1 0 halloween" "village fashion 1 0 halloween"
    "soft-clay fashion 1 0 catalogue" "village fashion 1 0 catalogue" "soft-clay fashion 0 0 catalogue" "village fashion 0 0 catalogue")
n=0
for c in "${CASES[@]}"; do
    read -r look type models boards extra <<<"$c"
    n=$((n + 1))
    query=""
    [ "$extra" = deco ] && query="&acc=$DECORATIONS&feed=120"
    [ "$extra" = holidays ] && query="&season=holidays&acc=$HOLIDAY_PIECES"
    [ "$extra" = halloween ] && query="&season=halloween&acc=$HALLOWEEN_PIECES"
    [ "$extra" = catalogue ] && query="&catalogue=1"
    pf_start "shop$n" "$PROBE" "$PAGE" --url "dev/shop.html?look=$look&type=$type&hour=12&models=$models&boards=$boards&secs=$SECS$query" \
        --size 1440x900 --report "$PF_TMP/shop$n.json"
    pid=$PF_PID
    pf_wait_for "$PF_TMP/shop$n.out" '^PROBE report' $((SECS + 150)) || pf_fail "$look $type: the page did not report"
    pf_stop "$pid" 5
    grep -q '"ok":true' "$PF_TMP/shop$n.json" || pf_fail "$look $type: $(cat "$PF_TMP/shop$n.json")"
done

# the floor with the same number of static meshes as each shop's colour pass, no figures, shadows on
queries=()
for i in $(seq 1 $n); do
    calls=$(node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")); console.log((r.results ?? r).colourCalls)' "$PF_TMP/shop$i.json")
    queries+=("n=0&static=$calls")
done
(cd "$PF_SOURCE_DIR" && SECS=$SECS "$PF_SOURCE_DIR/../shared/tools/scene-floor/run.sh" "${queries[@]}") >"$PF_TMP/floor.out" 2>&1
grep -q '^scene-floor' "$PF_TMP/floor.out" || echo "(the scene floor did not run: $(tail -1 "$PF_TMP/floor.out"))"

node - "$PF_TMP" "$n" "${CASES[@]}" <<'EOF'
const fs = require('fs');
const [dir, count, ...cases] = process.argv.slice(2);
const floors = fs.readFileSync(`${dir}/floor.out`, 'utf8').split('\n').filter((l) => l.startsWith('scene-floor'))
  .map((l) => Object.fromEntries(l.split(' ').slice(1).map((kv) => kv.split('='))));
const fmt = (v, d = 1) => (typeof v === 'number' ? v.toFixed(d) : '-');
const ratio = (a, b) => (a > 0 && b > 0 ? `${(a / b).toFixed(2)}x` : '-');
for (let i = 1; i <= Number(count); i++) {
  const raw = JSON.parse(fs.readFileSync(`${dir}/shop${i}.json`, 'utf8'));
  const r = raw.results ?? raw;
  const f = floors[i - 1] ?? {};
  const [look, type, models, boards, extra] = cases[i - 1].split(' ');
  const added = extra === 'deco' ? ', the 14 decorations of the day'
    : extra === 'catalogue' ? `, every catalogue row (${r.catalogueRows ?? '-'} placed)`
    : extra !== '-' ? `, dressed for ${extra} with its pieces` : '';
  // the same shop bare, to show what the boards, the decorations or the season added
  const plain = cases.findIndex((c) => c === `${look} ${type} ${models} 0 -`);
  const base = plain >= 0 ? (JSON.parse(fs.readFileSync(`${dir}/shop${plain + 1}.json`, 'utf8')).results ?? {}) : {};
  console.log(`shop ${look} ${type}${models === '1' ? ' with models' : ' without models'}${boards === '1' ? ', boards, rack and van' : ''}${added} (14 x 11, 1440 x 900, web view):`);
  if (extra !== '-') {
    const more = (k) => (typeof base[k] === 'number' && typeof r[k] === 'number' ? `+${(r[k] - base[k]).toFixed(k.endsWith('Ms') ? 1 : 0)}` : '-');
    console.log(`  ${extra === 'deco' ? 'the decorations' : extra === 'catalogue' ? 'the catalogue' : 'the season'} add: colour pass calls ${more('colourCalls')}, frame calls ${more('calls')}, triangles ${more('triangles')},` +
      ` build ${more('buildMs')} ms, rebuild ${more('rebuildMs')} ms`);
  }
  if (r.boardsAdded) {
    console.log(`  added ${r.boardsAdded.pieces.join(', ')}: ${r.boardsAdded.meshes} meshes, ${r.boardsAdded.triangles} triangles;` +
      ` colour pass calls +${base.colourCalls ? r.colourCalls - base.colourCalls : '-'}, frame calls +${base.calls ? r.calls - base.calls : '-'}`);
  }
  console.log(`  colour pass calls ${r.colourCalls}, shadow map calls ${r.shadowCalls}, frame calls ${r.calls}` +
    `  | floor frame calls ${f.calls ?? '-'} (${ratio(r.calls, Number(f.calls))})`);
  console.log(`  triangles ${r.triangles}, shadow casters' triangles ${r.casterTriangles}, textures ${r.textures}, geometries ${r.geometries}` +
    `  | floor triangles ${f.triangles ?? '-'} (${ratio(r.triangles, Number(f.triangles))})`);
  console.log(`  build ${fmt(r.buildMs)} ms, rebuild ${fmt(r.rebuildMs)} ms`);
  // the aim of the colour pass, and what draws the most where it is passed
  const aim = extra === 'catalogue' ? 80 : 60;
  const most = Object.entries(r.drawsBy ?? {}).sort((x, y) => y[1] - x[1]).slice(0, 5).map(([k, v]) => `${k || 'shell'} ${v}`).join(', ');
  console.log(`  aim: at most ${aim} colour pass calls: ${r.colourCalls <= aim ? 'met' : `${r.colourCalls - aim} over; the most calls: ${most}`}`);
  console.log(`  frame ${fmt(r.frameMs)} ms mean, ${fmt(r.p99Ms)} ms p99, ${fmt(r.fps)} frames/s` +
    `  | floor render ${f.render_ms ?? '-'} ms, ${f.fps ?? '-'} frames/s (${ratio(r.frameMs, Number(f.render_ms))} the floor's frame time)`);
}
EOF
