# Pictures of the running scene development page in the app's own web view
# under Xvfb (never gating): a crowd standing apart, a shopper selected in its
# ring while its neighbours make room, and a followed shopper with the camera
# after it; then the shop before its town in both looks, by day and at night;
# through the window probe at the screen's full size. SHOTS=crowd or
# SHOTS=town takes one set only.
# Builds the page folder and the development pages first; the window probe
# must be built (make, or cmake --build build --target window_probe).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_dev_pages_world

shots=()
if [ "${SHOTS:-crowd}" != town ]; then
    for pick in none select follow; do shots+=("webview-scene-$pick keep=16&busy=16&ff=40&seed=11&settle=3&pick=$pick"); done
fi
if [ "${SHOTS:-town}" != crowd ]; then
    for look in soft-clay village; do for hour in 12 22; do
        shots+=("webview-town-$look-$hour look=$look&hour=$hour&keep=8&busy=8&ff=20&seed=11&settle=4")
    done; done
fi

n=0
for shot in "${shots[@]}"; do
    n=$((n + 1))
    name=${shot%% *}
    pf_start "shot$n" "$PROBE" "$PAGE" --url "dev/scene.html?${shot#* }" \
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
