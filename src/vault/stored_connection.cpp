#include "vault/stored_connection.h"

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "vault/strict_json.h"
#include "vault/token_provider.h"

namespace pf::vault {
namespace {

// A fair lock: waiters are served in the order they asked.
class FairLock {
public:
    void lock() {
        std::unique_lock<std::mutex> l(m_);
        const std::uint64_t ticket = next_++;
        cv_.wait(l, [&] { return serving_ == ticket; });
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> g(m_);
            ++serving_;
        }
        cv_.notify_all();
    }
private:
    std::mutex m_;
    std::condition_variable cv_;
    std::uint64_t next_ = 0;
    std::uint64_t serving_ = 0;
};

struct Connection {
    FairLock lock;
    ConnState state;
};

Connection& connection() {
    static auto* c = new Connection();  // lives for the process
    return *c;
}

std::string json_text(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ConnectionLock::ConnectionLock() {
    connection().lock.lock();
    held_ = true;
}
ConnectionLock::~ConnectionLock() { release(); }
void ConnectionLock::release() {
    if (!held_) return;
    held_ = false;
    connection().lock.unlock();
}
ConnState& ConnectionLock::state() { return connection().state; }

void reset_connection_state_for_tests() {
    ConnectionLock lock;
    lock.state() = ConnState{};
}

std::string conn_json(const Conn& c) {
    return "{\"client_id\":" + json_text(c.client_id) + ",\"access\":" + json_text(c.access) +
           ",\"access_exp\":" + std::to_string(c.access_exp) + ",\"refresh\":" + json_text(c.refresh) +
           ",\"scope\":" + json_text(c.scope) + "}";
}

std::optional<Conn> conn_from_json(const std::string& text) {
    auto value = parse_strict_object(text);
    if (!value) return std::nullopt;
    const auto& o = *value;
    auto text_member = [&](const char* name, std::string& out) {
        auto it = o.find(name);
        if (it == o.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    Conn c;
    if (!text_member("client_id", c.client_id) || !text_member("access", c.access) ||
        !text_member("refresh", c.refresh) || !text_member("scope", c.scope))
        return std::nullopt;
    auto exp = o.find("access_exp");
    if (exp == o.end() || !exp->is_number_unsigned()) return std::nullopt;
    c.access_exp = exp->get<std::uint64_t>();
    return c;
}

std::string keychain_user(const std::string& base) {
    std::string rest = base;
    while (rest.rfind("https://", 0) == 0) rest.erase(0, 8);
    return "connection " + rest;
}

Outcome<std::optional<Conn>> read_conn(const std::string& base) {
    std::string error;
    auto secret = platform::credential_store().read(kKeychainService, keychain_user(base), &error);
    if (!secret) {
        if (!error.empty()) return Outcome<std::optional<Conn>>::fail("failed: keychain: " + error);
        return Outcome<std::optional<Conn>>::ok(std::nullopt);
    }
    return Outcome<std::optional<Conn>>::ok(conn_from_json(*secret));
}

Fault save_conn(const std::string& base, const Conn& conn) {
    std::string error;
    if (!platform::credential_store().write(kKeychainService, keychain_user(base), conn_json(conn), &error))
        return "failed: keychain: " + (error.empty() ? std::string("the secret could not be stored") : error);
    return std::nullopt;
}

void delete_conn(const std::string& base) {
    std::string error;
    platform::credential_store().remove(kKeychainService, keychain_user(base), &error);
}

Fault load_connection(ConnState& state, const std::string& base) {
    if (state.loaded) return std::nullopt;
    auto read = run_blocking([base] { return read_conn(base); });
    if (!read.is_ok()) return read.error();
    if (!read.value().is_ok()) return read.value().error();
    state.conn = read.value().value();
    state.loaded = true;
    if (state.conn && state.conn->client_id != base + "/clients/pennyfold.json") {
        Conn stale = std::move(*state.conn);
        state.conn.reset();
        revoke_token(base, stale);
        run_blocking([base] { delete_conn(base); return 0; });
    }
    return std::nullopt;
}

}  // namespace pf::vault
