// The stored connection: Conn, its one credential-store entry, and the
// process-wide state behind the fair CONNECTION lock.
#pragma once
#include <chrono>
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
    // A read of the credential store that outlasted its wait: the next load
    // waits for it again rather than asking the store a second time.
    std::shared_future<Outcome<std::optional<Conn>>> reading;
    // The last load's fault of the store (none: ok), and its number among
    // all such faults; faults_seen is how many there were when the lock's
    // holder asked for it (set by ConnectionLock).
    Outcome<void> last_fault = Outcome<void>::ok();
    std::uint64_t last_fault_no = 0;
    std::uint64_t faults_seen = 0;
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

// "failed: keychain: " + the store's words; writes the lifecycle line
// "keychain <step> failed: <words>".
std::string keychain_fault(const std::string& store_words, const char* step);

// Blocking (run them on the blocking pool).
Outcome<std::optional<Conn>> read_conn(const std::string& base);
Outcome<void> save_conn(const std::string& base, const Conn& conn);
void delete_conn(const std::string& base);

// With CONNECTION held: reads the store once per process; a stored Conn of
// another client id is revoked, deleted and dropped. A fault of the store
// that came while the caller waited for CONNECTION is answered again without
// asking the store; later callers ask afresh.
Outcome<void> load_connection(ConnState& state, const std::string& base);

// Starts work on the blocking pool; work owns what it uses, as it may
// outlive whoever started it.
template <class F>
auto start_blocking(F work) -> std::shared_future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future().share();
    pf::runtime::spawn_blocking([promise, work = std::move(work)]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return future;
}

// The result of finished work; an exception thrown by the work gives
// "failed: " + its description.
template <class R>
Outcome<R> finished_outcome(const std::shared_future<R>& work) {
    try {
        return Outcome<R>::ok(work.get());
    } catch (const std::exception& e) {
        return Outcome<R>::fail(kFailed, e.what());
    } catch (...) {
        return Outcome<R>::fail(kFailed, "the blocking work ended abnormally");
    }
}

// Runs work on the blocking pool and waits for it.
template <class F>
auto run_blocking(F work) -> Outcome<std::invoke_result_t<F>> {
    return finished_outcome(start_blocking(std::move(work)));
}

// The longest anything waits on one credential-store call. The system's
// store ends its own calls a little sooner ("locked", "not answering"); this
// bounds a store that never returns, so CONNECTION is never held for good.
inline constexpr int kKeychainWaitMs = 22000;
int keychain_wait_ms();
void set_keychain_wait_for_tests(int ms);  // 0 restores kKeychainWaitMs

// Waits for a credential-store call at most the keychain wait; past it the
// call goes on alone and the answer is kKeychainNotAnswering.
template <class R>
Outcome<R> wait_keychain(const std::shared_future<R>& call) {
    if (call.wait_for(std::chrono::milliseconds(keychain_wait_ms())) != std::future_status::ready)
        return Outcome<R>::fail(kKeychainNotAnswering);
    return finished_outcome(call);
}

template <class F>
auto run_keychain(F work) -> Outcome<std::invoke_result_t<F>> {
    return wait_keychain(start_blocking(std::move(work)));
}

// save_conn on the blocking pool within the keychain wait: the save's fault,
// or the wait's.
Outcome<void> keep_conn(const std::string& base, const Conn& conn);

// Test support: forget the process's state (not loaded, no connection).
void reset_connection_state_for_tests();

}  // namespace pf::vault
