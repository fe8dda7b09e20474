// orvane_call, orvane_status, orvane_recheck, orvane_disconnect, orvane_profile.
#include <array>
#include <string_view>

#include "vault/commands.h"
#include "vault/faults.h"
#include "vault/rest_client.h"
#include "vault/service_address.h"
#include "vault/store_handle.h"
#include "vault/stored_connection.h"
#include "vault/token_provider.h"
#include "vault/tool_client.h"

namespace pf::vault {
namespace {

// Limits what orvane_call may pass on. orvane_add_store reaches call_tool directly and does not
// consult this list.
constexpr std::array<std::string_view, 6> kAllowedTools = {
    "get_connection", "get_visitor_activity", "get_live_signals", "get_daily_summary", "add_store",
    "remove_store"};

// Accepts 1 to 128 printable ASCII characters. Space, control characters and bytes above 0x7E are
// refused, so UTF-8 letters outside ASCII fail too.
bool is_visitor_key(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    for (unsigned char c : s)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

Outcome<Json> fail(std::string text) { return Outcome<Json>::fail(std::move(text)); }

}  // namespace

// Checks everything locally before the tool is called. Absent and null arguments both become an
// empty object.
Outcome<Json> orvane_call(const std::optional<std::string>& store, const std::string& tool,
                          const std::optional<Json>& args) {
    auto base = service_base();
    if (!base.is_ok()) return fail(base.error());
    bool allowed = false;
    for (auto t : kAllowedTools) allowed = allowed || t == tool;
    if (!allowed) return fail("not-allowed: the app does not call that tool");
    Json arguments = Json::object();
    if (args && !args->is_null()) {
        if (!args->is_object()) return fail("failed: arguments must be an object");
        arguments = *args;
        // The store may come only from the `store` parameter, which is checked below. With store
        // "a", arguments naming store "b" and days 7 go out as store "a" and days 7; with no store
        // given, the "b" is simply dropped.
        arguments.erase("store");
    }
    if (!store) {
        if (tool == "remove_store") return fail("failed: name the store to take off");
    } else {
        if (!is_store_handle(*store)) return fail("failed: not a store handle");
        arguments["store"] = *store;
    }
    return call_tool(base.value(), tool, arguments);
}

Outcome<Json> orvane_status() {
    auto base = service_base();
    if (!base.is_ok()) return fail(base.error());
    ConnectionLock lock;
    if (const auto loaded = load_connection(lock.state(), base.value()); !loaded.is_ok()) return fail(loaded.error());
    if (!lock->conn) return Outcome<Json>::ok(Json{{"connected", false}});
    return Outcome<Json>::ok(Json{{"connected", true}, {"scope", lock->conn->scope}});
}

// Copies the access token under the lock and lets the block release it, so the lock is not held
// while valid_access_token runs. The page learns only success or failure, not the token.
Outcome<Json> orvane_recheck() {
    auto base = service_base();
    if (!base.is_ok()) return fail(base.error());
    std::string held;
    {
        ConnectionLock lock;
        if (const auto loaded = load_connection(lock.state(), base.value()); !loaded.is_ok()) return fail(loaded.error());
        if (!lock->conn) return fail(kNotConnected);
        held = lock->conn->access;
    }
    auto token = valid_access_token(base.value(), held);
    if (!token.is_ok()) return fail(token.error());
    return Outcome<Json>::ok(nullptr);
}

// Holds the connection lock from the load to the end, so no other holder sees a half-removed
// connection. A failed load returns before anything is revoked or deleted.
Outcome<Json> orvane_disconnect() {
    auto base = service_base();
    if (!base.is_ok()) return fail(base.error());
    ConnectionLock lock;
    if (const auto loaded = load_connection(lock.state(), base.value()); !loaded.is_ok()) return fail(loaded.error());
    std::optional<Conn> conn = std::move(lock->conn);
    // Moving from an optional leaves it engaged; without the reset, orvane_status could still find
    // a connection here.
    lock->conn.reset();
    // The outcome of the revocation is not consulted; the stored connection is deleted next either
    // way.
    if (conn) revoke_token(base.value(), *conn);
    const std::string b = base.value();
    run_keychain([b] { delete_conn(b); return 0; });
    lock->loaded = true;
    return Outcome<Json>::ok(nullptr);
}

// Fails only on bad input or a failed call. Otherwise the service's status goes to the page beside
// the answer, and the page has to judge it.
Outcome<Json> orvane_profile(const std::string& store, const std::string& visitor) {
    auto base = service_base();
    if (!base.is_ok()) return fail(base.error());
    if (!is_store_handle(store) || !is_visitor_key(visitor)) return fail("failed: not a visitor");
    const Json body = {{"store", store}, {"visitor_id", visitor}};
    auto result = call_rest(base.value(), "/visitor-profile", body);
    if (!result.is_ok()) return fail(result.error());
    return Outcome<Json>::ok(Json{{"answer", result.value().answer}, {"status", result.value().status}});
}

}  // namespace pf::vault
