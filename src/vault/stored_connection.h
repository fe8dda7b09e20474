// The stored connection: Conn, its one credential-store entry, and the
// process-wide state behind the fair CONNECTION lock.
#pragma once
#include <cstdint>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <type_traits>

#include "base/outcome.h"
#include "base/runtime.h"
#include "vault/faults.h"

namespace pf::vault {

inline constexpr const char* kKeychainService = "io.dovrin.lumiskpevex.orvane";

struct Conn {
    std::string client_id;
    std::string access;
    std::uint64_t access_exp = 0;
    std::string refresh;
    std::string scope;
    bool operator==(const Conn&) const = default;
};

// Compact JSON, members in the fixed order.
std::string conn_json(const Conn& conn);
// Strict: the five members once each, right types, nothing after the object.
std::optional<Conn> conn_from_json(const std::string& text);

struct ConnState {
    std::optional<Conn> conn;
    bool loaded = false;
};

// Holds CONNECTION while alive. Waiters get the lock in the order they asked.
class ConnectionLock {
public:
    ConnectionLock();
    ~ConnectionLock();
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;
    ConnState& state();
    ConnState* operator->() { return &state(); }
    void release();  // early release; the destructor then does nothing
private:
    bool held_ = false;
};

// "connection " + base without "https://".
std::string keychain_user(const std::string& base);

// Blocking (run them on the blocking pool).
Outcome<std::optional<Conn>> read_conn(const std::string& base);
Fault save_conn(const std::string& base, const Conn& conn);
void delete_conn(const std::string& base);

// With CONNECTION held: reads the store once per process; a stored Conn of
// another client id is revoked, deleted and dropped.
Fault load_connection(ConnState& state, const std::string& base);

// Runs work on the blocking pool and waits; an exception thrown by the work
// gives "failed: " + its description.
template <class F>
auto run_blocking(F work) -> Outcome<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    pf::runtime::spawn_blocking([promise, work = std::move(work)]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    try {
        return Outcome<R>::ok(future.get());
    } catch (const std::exception& e) {
        return Outcome<R>::fail(std::string("failed: ") + e.what());
    } catch (...) {
        return Outcome<R>::fail("failed: the blocking work ended abnormally");
    }
}

// Test support: forget the process's state (not loaded, no connection).
void reset_connection_state_for_tests();

}  // namespace pf::vault
