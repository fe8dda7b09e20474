# The update tests' download host and signed builds: source after harness.sh,
# app_lib.sh and pf_e2e_init.
#   pf_update_host              starts the host (BASE, HOST, PORT); points the app at it
#                               through PF_E2E_UPDATE_ENDPOINT; sets V, ROOT and the build's
#                               update key (PF_UPDATE_KEY)
#   pf_update_sign PROG OUT [KEY]   PROG as version $V in an install tree, signed into OUT
#   pf_update_offer FOLDER NAME [PREFIX]   the host's latest.json from FOLDER's, naming the
#                               installer /files/NAME, its version written after PREFIX
#   pf_update_restarted PID     waits until the app (PID) has started again, running the
#                               installed version $V from its versions folder

pf_update_host() {
    [ -f "$PF_BINARY_DIR/e2e/update.env" ] || pf_fail "no $PF_BINARY_DIR/e2e/update.env (configure the build)"
    source "$PF_BINARY_DIR/e2e/update.env"
    command -v minisign >/dev/null || pf_fail "minisign is not installed"
    HOST="$PF_TMP/host"
    ROOT="$XDG_DATA_HOME/io.dovrin.lumiskpevex/app"
    V=$PF_UPDATE_NEXT
    mkdir -p "$HOST/files"
    pf_start host python3 "$PF_SOURCE_DIR/tests/e2e/update_host.py" 0 "$HOST" "$PF_UPDATE_CERTS" "$PF_TMP/host.ready"
    pf_wait_for "$PF_TMP/host.ready" '^[0-9]+$' 30 || pf_fail "the download host did not start"
    PORT=$(cat "$PF_TMP/host.ready")
    BASE="https://127.0.0.1:$PORT/files"
    export PF_E2E_UPDATE_ENDPOINT="https://127.0.0.1:$PORT/downloads/pennyfold/latest.json"
}

pf_update_sign() {
    local prog=$1 out=$2 key=${3:-$PF_UPDATE_KEY} tree="$PF_TMP/tree-$(basename "$2")"
    [ -x "$prog" ] || pf_fail "no $prog"
    mkdir -p "$tree/bin"
    objcopy --strip-debug "$prog" "$tree/bin/pennyfold" || pf_fail "cannot copy $prog"
    bash "$PF_SOURCE_DIR/tests/updates/support/make_update.sh" "$tree" "$V" "$key" "$BASE" "$out" ||
        pf_fail "cannot sign the update"
    UPDATE_TREE=$tree
}

pf_update_offer() {
    python3 - "$1/latest.json" "$BASE/$2" "${3:-}" >"$HOST/latest.json.next" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
for p in m["platforms"].values():
    p["url"] = sys.argv[2]
m["version"] = sys.argv[3] + m["version"]
print(json.dumps(m))
PY
    mv "$HOST/latest.json.next" "$HOST/latest.json"
}

pf_update_restarted() {
    local pid=$1 exe end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(grep -c "pid=$pid started$" "$PF_LOG")" -ge 2 ] && break
        kill -0 "$pid" 2>/dev/null || pf_fail "the app ended instead of restarting"
        sleep 0.1
    done
    [ "$(grep -c "pid=$pid started$" "$PF_LOG")" -ge 2 ] || pf_fail "the app did not start again after installing"
    exe=$(readlink "/proc/$pid/exe")
    [ "$exe" = "$ROOT/versions/$V/bin/pennyfold" ] || pf_fail "the restarted app runs $exe"
}
