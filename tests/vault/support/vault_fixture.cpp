#include "vault_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/lifecycle_log.h"
#include "vault/http_client.h"
#include "vault/service_address.h"

namespace pf::test {

Outcome<std::optional<std::string>> FakeCredentialStore::read(const std::string& service, const std::string& user) {
    using Read = Outcome<std::optional<std::string>>;
    std::unique_lock<std::mutex> g(m_);
    // Counted before the wait and the failure check, so a held or failed read shows up in reads()
    // too.
    ++reads_;
    // Waiting releases m_, so let_go, put and get still work while a read is held.
    answered_.wait(g, [this] { return !reads_held_; });
    if (!fail_reads.empty()) return Read::fail(fail_reads);
    auto it = entries_.find({service, user});
    if (it == entries_.end()) return Read::ok(std::nullopt);
    return Read::ok(it->second);
}

Outcome<void> FakeCredentialStore::write(const std::string& service, const std::string& user,
                                         const std::string& secret) {
    std::unique_lock<std::mutex> g(m_);
    answered_.wait(g, [this] { return !writes_held_; });
    // A failed write returns before the map is touched, so the previous entry survives it.
    if (!fail_writes.empty()) return Outcome<void>::fail(fail_writes);
    entries_[{service, user}] = secret;
    return Outcome<void>::ok();
}

Outcome<void> FakeCredentialStore::remove(const std::string& service, const std::string& user) {
    std::lock_guard<std::mutex> g(m_);
    // Removing an entry that does not exist succeeds as well.
    entries_.erase({service, user});
    return Outcome<void>::ok();
}

void FakeCredentialStore::hold(bool reads) {
    std::lock_guard<std::mutex> g(m_);
    reads_held_ = reads;
    writes_held_ = true;
}

void FakeCredentialStore::let_go() {
    {
        std::lock_guard<std::mutex> g(m_);
        reads_held_ = writes_held_ = false;
    }
    // Readers and writers wait on one condition variable with different conditions, so all of them
    // are woken to check their own.
    answered_.notify_all();
}

// Goes straight to the map: neither a hold nor fail_writes affects it, so tests can seed a failing
// store.
void FakeCredentialStore::put(const std::string& user, const std::string& secret) {
    std::lock_guard<std::mutex> g(m_);
    entries_[{vault::kKeychainService, user}] = secret;
}

std::optional<std::string> FakeCredentialStore::get(const std::string& user) {
    std::lock_guard<std::mutex> g(m_);
    auto it = entries_.find({vault::kKeychainService, user});
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

size_t FakeCredentialStore::size() {
    std::lock_guard<std::mutex> g(m_);
    return entries_.size();
}

int FakeCredentialStore::reads() {
    std::lock_guard<std::mutex> g(m_);
    return reads_;
}

std::string test_log_folder() {
    // Made once per process, so tests that run in one process share a log and need log_mark_ to
    // tell their lines apart.
    static const std::string folder = [] {
        char tmpl[] = "/tmp/pf-vault-log-XXXXXX";
        std::string f = mkdtemp(tmpl) ? tmpl : "/tmp/pf-vault-log";
        set_log_folder(f);
        // Static because the exit handler captures nothing; built before the handler is
        // registered, it is still alive when the handler runs.
        static std::string to_remove = f;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(to_remove, ec);
        });
        return f;
    }();
    return folder;
}

void VaultTest::SetUp() {
    platform::set_credential_store_for_tests(&store);
    vault::reset_connection_state_for_tests();
    vault::set_http_limits_for_tests(6000, 25000);
    const std::string log = test_log_folder() + "/lifecycle.log";
    std::error_code ec;
    log_mark_ = std::filesystem::exists(log) ? std::filesystem::file_size(log, ec) : 0;
    standin().reset();
    standin().use_for_service();
}

void VaultTest::TearDown() {
    // Comes first: a thread still waiting in the store must be let out before the store goes away
    // with the fixture.
    store.let_go();
    vault::set_keychain_wait_for_tests(0);
    vault::reset_connection_state_for_tests();
    platform::set_credential_store_for_tests(nullptr);
    vault::set_http_limits_for_tests(6000, 25000);
}

std::vector<std::string> VaultTest::log_lines() {
    std::ifstream in(test_log_folder() + "/lifecycle.log");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    text = text.size() > log_mark_ ? text.substr(log_mark_) : "";
    std::vector<std::string> lines;
    std::istringstream lines_in(text);
    for (std::string line; std::getline(lines_in, line);) {
        // "<unix> pid=<n> <message>": keep the message.
        auto first = line.find(' ');
        // "1700 pid=12 request failed" becomes "request failed"; a line with fewer than two spaces
        // is kept whole.
        auto second = first == std::string::npos ? first : line.find(' ', first + 1);
        lines.push_back(second == std::string::npos ? line : line.substr(second + 1));
    }
    return lines;
}

std::string VaultTest::user() const { return vault::keychain_user(Standin::shared().base()); }

vault::Conn VaultTest::seed_connection(const nlohmann::json& grant_args, std::uint64_t access_exp) {
    // A {} argument arrives as JSON null, on which value() would throw, so it becomes an empty
    // object.
    const nlohmann::json args = grant_args.is_object() ? grant_args : nlohmann::json::object();
    auto g = standin().grant(args);
    vault::Conn c;
    c.client_id = args.value("client_id", standin().base() + "/clients/pennyfold.json");
    c.access = g["access_token"].get<std::string>();
    c.refresh = g["refresh_token"].get<std::string>();
    c.scope = g.value("scope", "");
    // Zero stands for "not given" and means an hour from now.
    c.access_exp = access_exp ? access_exp : vault::unix_now() + 3600;
    store.put(user(), vault::conn_json(c));
    return c;
}

std::optional<vault::Conn> VaultTest::stored() {
    auto text = store.get(user());
    if (!text) return std::nullopt;
    return vault::conn_from_json(*text);
}

}  // namespace pf::test
