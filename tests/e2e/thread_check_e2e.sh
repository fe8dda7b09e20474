# The GTK backend catches a window call from a worker thread: a build that
# checks threads ends at the call, naming it.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

pf_probe_page
pf_start_display

"$PROBE" "$PAGE" --wrong-thread >"$PF_TMP/probe.out" 2>&1
code=$?

if grep -q '^PROBE unchecked' "$PF_TMP/probe.out"; then
    echo "thread check: this build does not check threads"
    exit 77
fi
[ "$code" -ne 0 ] || pf_fail "the call from a worker thread went through"
grep -q 'App::window called off the main thread' "$PF_TMP/probe.out" ||
    pf_fail "the probe ended without naming the call: $(cat "$PF_TMP/probe.out")"
echo "thread check: ok"
