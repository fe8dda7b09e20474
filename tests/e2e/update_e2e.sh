# Application updates through the real shell: the app (built with this
# build's update address and a signing key made at configure time) checks the
# download host at start, refuses an installer with a changed byte and one
# signed with another key, then finds, downloads, verifies and installs a
# newer signed build and restarts into it from its versions folder.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
source "$(dirname "$0")/update_lib.sh"
pf_update_host

# The newer build: this app as version $V, in an install tree.
pf_update_sign "$PF_BINARY_DIR/pennyfold-e2e-next" "$PF_TMP/good"
cp "$PF_TMP/good/pennyfold-$V.tar" "$HOST/files/pennyfold-$V.tar"
# The same installer with one byte changed, under the good signature.
cp "$PF_TMP/good/pennyfold-$V.tar" "$HOST/files/tampered.tar"
size=$(stat -c %s "$HOST/files/tampered.tar")
printf '\x5a' | dd of="$HOST/files/tampered.tar" bs=1 seek=$((size / 2)) conv=notrunc status=none
cmp -s "$HOST/files/tampered.tar" "$PF_TMP/good/pennyfold-$V.tar" && pf_fail "the tampered copy is unchanged"
# The good installer signed with a key this build does not trust.
minisign -G -W -p "$PF_TMP/other.pub" -s "$PF_TMP/other.key" >/dev/null || pf_fail "minisign -G failed"
pf_update_sign "$PF_BINARY_DIR/pennyfold-e2e-next" "$PF_TMP/other" "$PF_TMP/other.key"
cp "$PF_TMP/other/pennyfold-$V.tar" "$HOST/files/other-key.tar"
good_tree=$PF_TMP/tree-good

pf_update_offer "$PF_TMP/good" tampered.tar

pf_start_display
pf_start_dbus
not_installed() {
    [ ! -e "$ROOT/current" ] && [ ! -e "$ROOT/versions/$V" ] || pf_fail "$1 was installed: $(ls -la "$ROOT" "$ROOT/versions" 2>&1)"
    pf_notes | grep -q '^update ready' && pf_fail "$1 was taken as ready: $(pf_notes | grep '^update')"
    return 0
}
refusals() { pf_notes | grep -c '^update restart refused [0-9]*: no update is waiting$'; }

pf_start_app app first update
pid=$PF_APP_PID
# The tampered installer is downloaded and refused; nothing waits to be installed.
pf_wait_note '^update restart refused 1: no update is waiting$' 60 || pf_fail "the tampered installer was not refused"
grep -q '"path": "/files/tampered.tar"' "$HOST/requests.log" || pf_fail "the tampered installer was never fetched"
not_installed "the tampered installer"

# Signed with another key: refused too.
pf_update_offer "$PF_TMP/other" other-key.tar
pf_wait_for "$HOST/requests.log" '"path": "/files/other-key.tar"' 30 || pf_fail "the other key's installer was never fetched"
seen=$(refusals)
pf_wait_note "^update restart refused $((seen + 1)): " 30 || pf_fail "the installer under another key was not refused"
not_installed "the installer under another key"

# The good one, its version written with a leading "v" as many release tools
# do: ready, installed under the plain version, and the app restarts into it
# (the same process, now running the installed program).
pf_update_offer "$PF_TMP/good" pennyfold-$V.tar v
pf_wait_note "^update ready v$V\$" 60 || pf_fail "the signed update never became ready"
pf_wait_for "$PF_LOG" "^[0-9]* pid=$pid started$" 5 || pf_fail "no started line"
pf_update_restarted "$pid"
[ "$(readlink "$ROOT/current")" = "versions/$V" ] || pf_fail "current names $(readlink "$ROOT/current")"
cmp -s "$ROOT/versions/$V/bin/pennyfold" "$good_tree/bin/pennyfold" || pf_fail "the installed program differs from the signed one"
[ "$(ls -A "$ROOT/versions")" = "$V" ] || pf_fail "more than the new version under versions: $(ls -A "$ROOT/versions")"
# The restarted app is the newer version: it checks again and is current.
pf_wait_note '^update current$' 60 || pf_fail "the restarted app did not find itself current"
python3 - "$HOST/requests.log" "$V" <<'PY' || pf_fail "the updater's requests were not as documented"
import json, sys
reqs = [json.loads(l) for l in open(sys.argv[1])]
agents = [r["user_agent"] for r in reqs]
# The old version until the installer was fetched, then the new one's check.
assert agents[-1] == "pennyfold-updater/" + sys.argv[2] and reqs[-1]["path"].endswith("latest.json"), reqs[-1]
assert set(agents[:-1]) == {"pennyfold-updater/0.2.0-beta.4"}, set(agents)
for r in reqs:
    want = "application/json" if r["path"].endswith("latest.json") else "application/octet-stream"
    assert r["accept"] == want, r
PY
pf_stop "$pid" 15 || pf_fail "the restarted app did not end on SIGTERM"
echo "update: ok"
