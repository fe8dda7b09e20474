# The real app against our own Secret Service whose unlock prompt breaks: a
# dismissed prompt and a service that leaves with its prompt open. Each status
# ends with the password store's fault (never as "not connected"), the stores
# the page knew stay, the next status asks the store again, the sign-in names
# the password store, and the lifecycle log has one line per fault.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_display
pf_start_standin
pf_use_fake_browser
pf_no_updates
double="$PF_SOURCE_DIR/tests/vault/secret_service_double.py"
conn="{\"client_id\":\"$PF_STANDIN/clients/pennyfold.json\",\"access\":\"a\",\"access_exp\":1,\"refresh\":\"r\",\"scope\":\"mcp:tools\"}"

run_mode() {
    local mode=$1 words=$2 error=$3 info log ready
    log="$PF_TMP/$mode.calls" ready="$PF_TMP/$mode.ready"
    info=$(dbus-daemon --config-file="$PF_SOURCE_DIR/tests/vault/bus_without_services.conf" --fork --nopidfile \
        --print-address=1 --print-pid=1) || pf_fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$info" | sed -n 1p)
    PF_PIDS+=("$(echo "$info" | sed -n 2p)")
    STORED="io.dovrin.lumiskpevex.orvane|connection ${PF_STANDIN#https://}|$conn" \
        pf_start "double-$mode" /usr/bin/python3 "$double" "$mode" "$ready" "$log"
    pf_until 10 test -s "$ready" || pf_fail "the $mode secret service did not come up"
    pf_start_app "app-$mode" first keychain
    pf_wait_note '^keychain connect ' 120 || pf_fail "$mode: the driver never finished"
    local notes
    notes=$(pf_notes)
    echo "$notes" | grep -qx 'keychain start stores=spring-garden' || pf_fail "$mode: the stores were cleared: $notes"
    for round in 1 2; do
        echo "$notes" | grep -qx "keychain status $round \"refused failed: keychain: $words\"" ||
            pf_fail "$mode: status $round did not say the password store's words: $notes"
    done
    echo "$notes" | grep -qx "keychain connect failed $error stores=spring-garden" ||
        pf_fail "$mode: the sign-in did not name the password store: $notes"
    [ "$(grep -c "pid=$PF_APP_PID keychain read of the connection failed: $words$" "$PF_LOG")" -ge 3 ] ||
        pf_fail "$mode: no lifecycle line for each fault: $(grep "pid=$PF_APP_PID keychain" "$PF_LOG")"
    pf_stop "$PF_APP_PID" 15 || pf_fail "$mode: the app did not end on SIGTERM"
    echo "$mode: ok"
}

# A dismissed prompt: the store asked again each time, and prompts again.
run_mode dismiss locked keychain-refused
[ "$(grep -c '^Prompt ' "$PF_TMP/dismiss.calls")" -ge 3 ] ||
    pf_fail "dismiss: the store was not asked afresh: $(cat "$PF_TMP/dismiss.calls")"
# The service leaves with its prompt open: not answering, never "not connected".
run_mode vanish-prompt "not answering" keychain-silent
echo "keychain faults: ok"
