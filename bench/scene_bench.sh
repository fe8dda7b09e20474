# Speed of the running shop scene (never gating): the development scene in
# both looks with 24, then 60 shoppers held in (a busy demo feed run through
# first), at quality 0 held and then with the speed watcher on: draw calls per
# frame over all passes, calls and triangles of each pass, texture uploads a
# second, mean and p99 frame interval, drawMs, draws per second, the quality
# reached, and a 300 s catch-up. In the app's web view
# under Xvfb (the window probe, openbox giving the page the focus the watcher
# needs) and in headless Chromium. Each figure is printed beside the bare
# scene floor of ../shared/tools/scene-floor/run.sh with the same counts, as
# a ratio (1 or more: as fast as the floor). SECS sets the length of a phase.
# Then the street of stores (STREETS made-up stores, both looks, headless
# Chromium): calls of each pass, triangles and draws per second, beside the
# floor of the first count.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

SECS=${SECS:-20}
COUNTS=${COUNTS:-"24 60"}
LOOKS=${LOOKS:-"soft-clay village"}
FLOOR="$PF_SOURCE_DIR/../shared/tools/scene-floor/run.sh"

pf_dev_pages_world
pf_start_wm

query() { echo "look=$1&keep=$2&busy=$2&ff=90&bench=$SECS"; }

# the web view: one window probe run per look and count
for look in $LOOKS; do for n in $COUNTS; do
    run="$look-$n"
    pf_start "webview$run" "$PROBE" "$PAGE" --url "dev/scene.html?$(query "$look" "$n")" --size 1440x900 --report "$PF_TMP/webview$run.json"
    pid=$PF_PID
    pf_wait_for "$PF_TMP/webview$run.out" '^PROBE report' 900 || pf_fail "web view, $look, $n shoppers: no report"
    pf_stop "$pid" 5
    # the probe's report wraps the page's under "results"
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(json.dumps(r.get("results", r)))' \
        "$PF_TMP/webview$run.json" >"$PF_TMP/report-webview-$run.json"
done; done

# headless Chromium, all runs in one browser
queries=()
for look in $LOOKS; do for n in $COUNTS; do queries+=("$(query "$look" "$n")"); done; done
node "$PF_SOURCE_DIR/bench/scene_chromium.mjs" "$PAGE" "${queries[@]}" >"$PF_TMP/chromium.out" 2>"$PF_TMP/chromium.err" ||
    pf_fail "headless Chromium run failed: $(tail -5 "$PF_TMP/chromium.err")"
i=0
for look in $LOOKS; do for n in $COUNTS; do
    i=$((i + 1))
    sed -n "${i}p" "$PF_TMP/chromium.out" >"$PF_TMP/report-chromium-$look-$n.json"
done; done

# the street of stores, stepped out onto after a small crowd came in
STREETS=${STREETS:-"1 5 12"}
street_queries=()
for look in $LOOKS; do for n in $STREETS; do street_queries+=("look=$look&keep=6&busy=6&ff=20&street=$n&bench=$SECS"); done; done
node "$PF_SOURCE_DIR/bench/scene_chromium.mjs" "$PAGE" "${street_queries[@]}" >"$PF_TMP/street.out" 2>"$PF_TMP/street.err" ||
    echo "(the street run failed: $(tail -3 "$PF_TMP/street.err"))"

# the floor with the same counts: our figure size and static calls, shadow maps as the watcher left them
floor_queries=()
for n in $COUNTS; do
    floor_queries+=("$(python3 - "$PF_TMP/report-webview-${LOOKS%% *}-$n.json" "$n" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
n = sys.argv[2]
shadow = 0 if r.get("watched", {}).get("quality", 0) >= 2 else 1
print(f"n={n}&rad=12&seg=30&static={max(1, r.get('staticCalls', 40))}&shadow=1&figshadow=1")
print(f"n={n}&rad=12&seg=30&static={max(1, r.get('staticCalls', 40))}&shadow={shadow}&figshadow=0")
PY
)")
done
# shellcheck disable=SC2046
(cd "$PF_SOURCE_DIR" && SECS=$SECS bash "$FLOOR" $(printf '%s\n' "${floor_queries[@]}")) >"$PF_TMP/floor.out" 2>&1 ||
    echo "(the scene floor did not run)"

python3 - "$PF_TMP" "$COUNTS" "$LOOKS" <<'PY'
import json, os, re, sys
tmp, counts, looks = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
floors = []
for line in open(os.path.join(tmp, "floor.out")):
    if line.startswith("scene-floor"):
        floors.append(dict(kv.split("=", 1) for kv in line.split()[1:]))
def floor_for(n, shadowed):
    for f in floors:
        if f["n"] == n and (f["figshadow"] == "1") == shadowed:
            return f
    return None
def ratio(a, b):
    return f"{a / b:.2f}" if a and b else "-"
print(f"{'where':9} {'look':9} {'n':>3} {'phase':8} {'q':>2} {'calls':>6} {'mean ms':>8} {'p99 ms':>7} {'drawMs':>7} {'draws/s':>8} {'up/s':>5} | "
      f"{'floor fps':>9} {'ms':>5} {'calls':>6} {'tris':>7} | {'draws':>5} {'time':>5} | passes calls/ktriangles")
for where in ("webview", "chromium"):
  for look in looks:
    for n in counts:
        path = os.path.join(tmp, f"report-{where}-{look}-{n}.json")
        try:
            r = json.load(open(path))
        except Exception:
            print(f"{where:9} {look:9} {n:>3} (no report)")
            continue
        if not r.get("ok"):
            print(f"{where:9} {look:9} {n:>3} failed: {r.get('error')}")
            continue
        for phase in ("held", "watched"):
            p = r[phase]
            f = floor_for(n, p["quality"] == 0)
            ffps = float(f["fps"]) if f else 0
            fms = float(f["render_ms"]) if f else 0
            # we draw at most 30 times a second, so the floor counts up to 30
            passes = " ".join(f"{c}/{t / 1000:.0f}" for c, t in p.get("passes", []))
            print(f"{where:9} {look:9} {n:>3} {phase:8} {p['quality']:>2} {p['calls']:>6} {p['meanGapMs']:>8.1f} {p['p99GapMs']:>7.1f} "
                  f"{p['drawMs']:>7.1f} {p['drawsPerSec']:>8.1f} {p.get('uploadsPerSec', 0):>5.1f} | {ffps:>9.1f} {fms:>5.1f} "
                  f"{f['calls'] if f else '-':>6} {f['triangles'] if f else '-':>7} | "
                  f"{ratio(p['drawsPerSec'], min(ffps, 30)):>5} {ratio(fms, p['drawMs']):>5} | {passes}")
        print(f"{where:9} {look:9} {n:>3} shoppers {r['shoppers']}, skinned {r['skinned']}, figure triangles {r['figureTriangles']}, "
              f"static calls {r['staticCalls']}, catch-up of 300 s {r['catchUpMs']:.0f} ms")
        t = r.get("town")
        if t:
            # the town's own pass: batches (instances/ktriangles), then the ground and model copies
            batches = " ".join(f"{b}:{i}/{tri / 1000:.0f}" for b, i, tri in t["batches"])
            print(f"{where:9} {look:9} {n:>3} town {len(t['batches'])} batches + {t['otherMeshes']} meshes "
                  f"({t['otherTriangles'] / 1000:.0f}k tris); build {t['buildMs']:.0f} ms, rebuild {t['rebuildMs']:.0f} ms | {batches}")
PY

python3 - "$PF_TMP" "$STREETS" "$LOOKS" "${COUNTS%% *}" <<'PY'
import json, os, sys
tmp, streets, looks, first = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), sys.argv[4]
floor = None
for line in open(os.path.join(tmp, "floor.out")) if os.path.exists(os.path.join(tmp, "floor.out")) else []:
    if line.startswith("scene-floor"):
        f = dict(kv.split("=", 1) for kv in line.split()[1:])
        if f["n"] == first and f["figshadow"] == "1":
            floor = f
lines = open(os.path.join(tmp, "street.out")).read().splitlines() if os.path.exists(os.path.join(tmp, "street.out")) else []
ffps = min(float(floor["fps"]), 30) if floor else 0
print(f"{'street':9} {'look':9} {'n':>3} {'calls':>6} {'ktris':>6} {'draws/s':>8} {'drawMs':>7} | {'floor':>5} {'draws':>5} | back | passes calls/ktriangles")
i = 0
for look in looks:
    for n in streets:
        r = json.loads(lines[i]) if i < len(lines) else {}
        i += 1
        st = r.get("street")
        if not r.get("ok") or not st or "bench" not in st:
            print(f"{'street':9} {look:9} {n:>3} (no report: {r.get('error', '')})")
            continue
        b = st["bench"]
        passes = " ".join(f"{c}/{t / 1000:.0f}" for c, t in b.get("passes", []))
        tris = sum(t for _, t in b.get("passes", [])) / 1000
        ratio = f"{b['drawsPerSec'] / ffps:.2f}" if ffps else "-"
        print(f"{'street':9} {look:9} {n:>3} {b['calls']:>6} {tris:>6.0f} {b['drawsPerSec']:>8.1f} {b['drawMs']:>7.1f} | "
              f"{ffps:>5.1f} {ratio:>5} | {'yes' if st['returned'] else 'NO':>4} | {passes}")
PY
