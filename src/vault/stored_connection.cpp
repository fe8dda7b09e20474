/*
 * Keeps one stored connection in the credential store and a single process-wide copy of it in
 * memory, guarded by a fair lock. A caller takes ConnectionLock and passes its state to
 * load_connection, which fills the copy on the first success and answers from it afterwards. Work
 * given to run_keychain or start_blocking runs on the blocking pool and is waited for only up to a
 * limit, so it may still be running after its caller has gone on. Faults are numbered so that
 * callers queued behind a failed load share its answer.
 */
#include "vault/stored_connection.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/lifecycle_log.h"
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
        // Tickets start at 0, as serving_ does, so the first caller passes at once; the second
        // takes 1 and waits until the first unlock raises serving_ from 0 to 1.
        const std::uint64_t ticket = next_++;
        cv_.wait(l, [&] { return serving_ == ticket; });
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> g(m_);
            ++serving_;
        }
        // All waiters must wake, since only one holds the ticket now served and notify_one could
        // pick another, which would go back to sleep.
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
    // How many loads have ended with a fault of the store.
    std::atomic<std::uint64_t> read_faults{0};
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
    // Read before queueing, so that a fault with a higher number is known to have come during the
    // wait. With 3 seen, a holder ahead that fails stores number 4, and load_connection returns
    // that fault. The count goes into the shared state only once the lock is held.
    const std::uint64_t seen = connection().read_faults.load();
    connection().lock.lock();
    held_ = true;
    connection().state.faults_seen = seen;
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
    if (lock->reading.valid()) lock->reading.wait();  // it uses the test's store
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

std::string keychain_fault(const std::string& store_words, const char* step) {
    const std::string words = store_words.empty() ? std::string("the credential store failed") : store_words;
    lifecycle_log("keychain " + std::string(step) + " failed: " + words);
    return kKeychainFault + words;
}

Outcome<std::optional<Conn>> read_conn(const std::string& base) {
    auto secret = platform::credential_store().read(kKeychainService, keychain_user(base));
    if (!secret.is_ok())
        return Outcome<std::optional<Conn>>::fail(keychain_fault(secret.error(), "read of the connection"));
    // No entry and an entry that does not parse both give ok with none, so a damaged record counts
    // as not connected rather than as a fault of the store.
    if (!secret.value()) return Outcome<std::optional<Conn>>::ok(std::nullopt);
    return Outcome<std::optional<Conn>>::ok(conn_from_json(*secret.value()));
}

Outcome<void> save_conn(const std::string& base, const Conn& conn) {
    const Outcome<void> stored =
        platform::credential_store().write(kKeychainService, keychain_user(base), conn_json(conn));
    if (!stored.is_ok())
        return Outcome<void>::fail(keychain_fault(
            stored.error().empty() ? std::string("the secret could not be stored") : stored.error(),
            "save of the connection"));
    return Outcome<void>::ok();
}

Outcome<void> keep_conn(const std::string& base, const Conn& conn) {
    // The copies let the write go on after a timed-out wait, so a fault here does not prove that
    // nothing was stored. The outer outcome carries the wait's fault or an exception, the inner
    // one the store's.
    const auto saved = run_keychain([base, conn] { return save_conn(base, conn); });
    return saved.is_ok() ? saved.value() : Outcome<void>::fail(saved.error());
}

void delete_conn(const std::string& base) {
    platform::credential_store().remove(kKeychainService, keychain_user(base));
}

namespace {
std::atomic<int> g_keychain_wait_ms{kKeychainWaitMs};

using StoreRead = std::shared_future<Outcome<std::optional<Conn>>>;

bool finished(const StoreRead& read) { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

// A read still running is no fault. Once finished, it failed if the work threw (outer outcome) or
// the store reported an error (inner outcome).
bool ended_with_fault(const StoreRead& read) {
    if (!finished(read)) return false;
    auto outcome = finished_outcome(read);
    return !outcome.is_ok() || !outcome.value().is_ok();
}

Outcome<void> read_connection(ConnState& state, const std::string& base);
}  // namespace

int keychain_wait_ms() { return g_keychain_wait_ms.load(); }
void set_keychain_wait_for_tests(int ms) { g_keychain_wait_ms = ms > 0 ? ms : kKeychainWaitMs; }

Outcome<void> load_connection(ConnState& state, const std::string& base) {
    if (state.loaded) return Outcome<void>::ok();
    // A fault the store gave while this command waited for its turn is its
    // answer too: asking again at once would only repeat the wait (or the
    // prompt). A command that asks later asks the store afresh.
    if (!state.last_fault.is_ok() && state.last_fault_no > state.faults_seen) return state.last_fault;
    Outcome<void> loaded = read_connection(state, base);
    if (!loaded.is_ok()) {
        state.last_fault = loaded;
        state.last_fault_no = ++connection().read_faults;
    }
    return loaded;
}

namespace {
Outcome<void> read_connection(ConnState& state, const std::string& base) {
    // A read left running by an earlier command is waited for again; one that
    // has since ended with a fault is not taken: the store is asked anew.
    if (state.reading.valid() && ended_with_fault(state.reading)) state.reading = {};
    if (!state.reading.valid()) state.reading = start_blocking([base] { return read_conn(base); });
    auto read = wait_keychain(state.reading);
    if (finished(state.reading)) state.reading = {};
    if (!read.is_ok()) return Outcome<void>::fail(read.error());
    if (!read.value().is_ok()) return Outcome<void>::fail(read.value().error());
    state.conn = read.value().value();
    // Set even when the store holds no entry, so that later loads return ok with an empty conn and
    // do not ask again; a fault returns above and leaves it false.
    state.loaded = true;
    if (state.conn && state.conn->client_id != base + "/clients/pennyfold.json") {
        // Moved out first, because revoke_token needs the old refresh token after the shared copy
        // is emptied.
        Conn stale = std::move(*state.conn);
        state.conn.reset();
        revoke_token(base, stale);
        // The lambda returns 0 because start_blocking hands the work's result to set_value, which
        // needs a value and not void.
        run_keychain([base] { delete_conn(base); return 0; });
    }
    return Outcome<void>::ok();
}
}  // namespace

}  // namespace pf::vault
