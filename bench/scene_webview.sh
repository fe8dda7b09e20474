# Pictures of the running scene development page in the app's own web view
# under Xvfb (never gating): a crowd standing apart, a shopper selected in its
# ring while its neighbours make room, and a followed shopper with the camera
# after it, through the window probe at the screen's full size.
# Builds the page folder and the development pages first; the window probe
# must be built (make, or cmake --build build --target window_probe).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_probe_page --built
node "$PF_SOURCE_DIR/tools/build-dev.mjs" --out "$PAGE/dev" >"$PF_TMP/dev-build.out" 2>&1 || pf_fail "dev page build failed"
pf_start_display
pf_start_dbus

n=0
for pick in none select follow; do
    n=$((n + 1))
    name="webview-scene-$pick"
    pf_start "shot$n" "$PROBE" "$PAGE" --url "dev/scene.html?keep=16&busy=16&ff=40&seed=11&settle=3&pick=$pick" \
        --size 1440x900 --report "$PF_TMP/report$n.json"
    pid=$PF_PID
    pf_wait_for "$PF_TMP/shot$n.out" '^PROBE report' 240 || pf_fail "$name: the page did not report"
    grep -q '"ok":true' "$PF_TMP/report$n.json" || pf_fail "$name: $(head -c 400 "$PF_TMP/report$n.json")"
    shown() { pf_screenshot "$name" >/dev/null && [ "$(identify -format %k "$PF_SCREENSHOTS/$name.png")" -gt 8 ]; }
    pf_until 30 shown || pf_fail "$name: the window stayed blank"
    pf_not_blank "$PF_SCREENSHOTS/$name.png"
    echo "$PF_SCREENSHOTS/$name.png"
    pf_stop "$pid" 5
done
