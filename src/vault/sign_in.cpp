#include "vault/sign_in.h"

#include <memory>
#include <mutex>

#include "base/open_external.h"
#include "vault/commands.h"
#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/loopback.h"
#include "vault/loopback_wait.h"
#include "vault/pending_connect.h"
#include "vault/service_address.h"
#include "vault/shell_hooks.h"
#include "vault/stored_connection.h"
#include "vault/token_provider.h"
#include "vault/tool_client.h"

namespace pf::vault {
namespace {


Outcome<Json> fail(std::string text) { return Outcome<Json>::fail(std::move(text)); }

// Runs clear_pending_connect when the sign-in ends, however it ends.
struct SlotRelease {
    ~SlotRelease() { clear_pending_connect(); }
};

// The return seen by the listener's judge, read once the race is over.
struct Returned {
    std::mutex m;
    std::optional<SignInReturn> got;
};

}  // namespace

std::optional<SignInReturn> read_sign_in_return(const std::string& request_line, const std::string& state,
                                                const std::string& issuer) {
    const auto pairs = loopback::return_query(request_line, "/callback");
    if (!pairs || !loopback::return_checked(*pairs, state, issuer)) return std::nullopt;
    const auto error = loopback::query_param(*pairs, "error");
    if (!error) {
        const auto code = loopback::query_param(*pairs, "code");
        if (!code || code->empty() || code->size() > kMaxCodeBytes) return std::nullopt;
        return SignInReturn{SignInReturn::Kind::Approved, *code};
    }
    if (*error == "access_denied") {
        const bool not_open = loopback::query_param(*pairs, "orvane_reason") == "not_available";
        return SignInReturn{not_open ? SignInReturn::Kind::NotOpen : SignInReturn::Kind::Declined, ""};
    }
    return SignInReturn{SignInReturn::Kind::Failed, *error};
}

std::string sign_in_page(const SignInReturn& got) {
    if (got.kind == SignInReturn::Kind::Approved) return loopback::loopback_page("Your store is connected", loopback::kPageBackText);
    return loopback::loopback_page("Not connected", loopback::kPageNextText);
}

std::string approval_address(const std::string& base, const std::string& client_id,
                             const std::string& redirect, const std::string& challenge,
                             const std::string& state) {
    return base + "/authorize?" +
           form_encode({{"response_type", "code"},
                        {"client_id", client_id},
                        {"redirect_uri", redirect},
                        {"code_challenge", challenge},
                        {"code_challenge_method", "S256"},
                        {"state", state},
                        {"resource", base + "/mcp"}});
}

void clear_pending_connect() {
    std::optional<PendingConnect> old;
    {
        auto slot = pending_connect().lock();
        if (slot.poisoned()) return;
        old.swap(*slot);
    }
    // `old` goes here, outside the lock: a cancel that was never fired wakes
    // its sign-in as it is released.
}

Outcome<Json> orvane_connect(DropSignalPtr dropped) {
    // 1. The address.
    const auto base_outcome = service_base();
    if (!base_outcome.is_ok()) return fail(base_outcome.error());
    const std::string base = base_outcome.value();

    // 2-3. Nothing may be stored yet; CONNECTION is not kept across the wait.
    {
        ConnectionLock lock;
        if (const auto loaded = load_connection(lock.state(), base); !loaded.is_ok()) return fail(loaded.error());
        if (lock->conn) return fail("already: this app already has a connection; add stores to it");
    }

    // 4. Claim the slot.
    const auto race = std::make_shared<loopback::WaitRace>();
    {
        auto slot = pending_connect().lock();
        if (slot.poisoned()) return Outcome<Json>::fail(kFailed, kPoisonedLockText);
        if (slot->has_value()) return fail("waiting: a connection is already being made");
        *slot = PendingConnect{loopback::cancel_sender(race), ""};
    }
    const SlotRelease release_slot;
    // A page that goes away ends the wait at once (and, after it, the sign-in).
    if (dropped) dropped->on_fire([race] { race->finish(loopback::WaitEnd::Dropped); });
    if (race->ended() == loopback::WaitEnd::Dropped) return fail("cancelled: connecting was cancelled");

    // 5-8. The values of this sign-in and the approval address.
    const std::string client_id = base + "/clients/pennyfold.json";
    const loopback::ReturnLimits limits = loopback::return_limits();
    auto bound = loopback::Listener::bind(limits.head);
    if (!bound.is_ok()) return fail(bound.error());
    const loopback::ListenerPtr listener = bound.value();
    const std::string redirect = "http://127.0.0.1:" + std::to_string(listener->port()) + "/callback";
    const std::string verifier = random_token(32);
    const std::string state = random_token(24);
    const std::string url = approval_address(base, client_id, redirect, pkce_challenge(verifier), state);

    // 9. Reopening can use the address from now on.
    {
        auto slot = pending_connect().lock();
        if (!slot.poisoned() && slot->has_value()) (*slot)->url = url;
    }

    // 10-11. Serve returns, open the browser, wait.
    const auto returned = std::make_shared<Returned>();
    listener->serve(
        [returned, state, base](const std::string& line, const std::string&) -> std::optional<std::string> {
            auto got = read_sign_in_return(line, state, base);
            if (!got) return std::nullopt;
            std::string page = sign_in_page(*got);
            std::lock_guard<std::mutex> g(returned->m);
            returned->got = std::move(got);
            return page;
        },
        [race] { race->finish(loopback::WaitEnd::Returned); });
    if (Outcome<void> opened = open_external(url); !opened.is_ok()) return fail(opened.error());
    const loopback::WaitEnd end = race->wait(limits.sign_in);

    // 12. The port closes whatever ended the wait.
    listener->close();

    // 13.
    switch (end) {
        case loopback::WaitEnd::Cancelled:
        case loopback::WaitEnd::Dropped:
            return fail("cancelled: connecting was cancelled");
        case loopback::WaitEnd::TimedOut:
            return fail("timeout: no approval arrived");
        case loopback::WaitEnd::Returned:
            break;
    }
    SignInReturn got;
    {
        std::lock_guard<std::mutex> g(returned->m);
        got = *returned->got;
    }

    // 14. The browser is back: the main window comes forward, the page hears.
    const ShellHooks& hooks = shell_hooks();
    if (hooks.focus_main_window) hooks.focus_main_window();
    if (hooks.emit) hooks.emit("orvane-returned", nullptr);
    switch (got.kind) {
        case SignInReturn::Kind::Declined:
            return fail("declined: the merchant cancelled in Orvane");
        case SignInReturn::Kind::NotOpen:
            return fail("not-open: Orvane MCP is not available for that store yet");
        case SignInReturn::Kind::Failed:
            return Outcome<Json>::fail(kFailed, "Orvane answered " + got.value);
        case SignInReturn::Kind::Approved:
            break;
    }

    // 15-16. The code for tokens.
    const TokenOutcome exchanged = token_request(base, form_encode({{"grant_type", "authorization_code"},
                                                                    {"code", got.value},
                                                                    {"code_verifier", verifier},
                                                                    {"redirect_uri", redirect},
                                                                    {"client_id", client_id},
                                                                    {"resource", base + "/mcp"}}));
    if (!exchanged.is_ok()) return fail(exchanged.error());
    if (!exchanged.value()) return fail("failed: Orvane did not accept the approval; connect again");
    const Conn conn = conn_from_tokens(client_id, *exchanged.value());

    // 17. Kept in the credential store, then in memory, under CONNECTION.
    {
        ConnectionLock lock;
        if (const Outcome<void> kept = keep_conn(base, conn); !kept.is_ok()) {
            // Tokens the app cannot keep are given back rather than left
            // valid at the service with nobody holding them.
            lock.release();
            revoke_token(base, conn);
            return fail(kept.error());
        }
        lock->loaded = true;
        lock->conn = conn;
    }

    // 18-19. What was connected; a failure here is no failure of the sign-in.
    const auto described = call_tool(base, "get_connection", Json::object());
    Json answer = Json::object();
    answer["connection"] = described.is_ok() ? described.value() : Json(nullptr);
    answer["scope"] = conn.scope;
    return Outcome<Json>::ok(std::move(answer));
}

}  // namespace pf::vault
