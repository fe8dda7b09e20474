// Common set-up of the service connection's tests: an in-memory credential
// store, a lifecycle log folder of the test's own, a fresh connection state
// and the shared stand-in.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "standin.h"
#include "vault/stored_connection.h"

namespace pf::test {

class FakeCredentialStore final : public platform::CredentialStore {
public:
    Outcome<std::optional<std::string>> read(const std::string& service, const std::string& user) override;
    Outcome<void> write(const std::string& service, const std::string& user, const std::string& secret) override;
    Outcome<void> remove(const std::string& service, const std::string& user) override;

    void put(const std::string& user, const std::string& secret);
    std::optional<std::string> get(const std::string& user);
    size_t size();
    int reads();

    // Failures on demand, with the store's text.
    std::string fail_reads;
    std::string fail_writes;
    // A store that does not answer (a keyring whose unlock never completes):
    // reads and writes (or writes alone) wait until let_go.
    void hold(bool reads = true);
    void let_go();

private:
    std::mutex m_;
    std::condition_variable answered_;
    bool reads_held_ = false;
    bool writes_held_ = false;
    std::map<std::pair<std::string, std::string>, std::string> entries_;
    int reads_ = 0;
};

class VaultTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lines appended to the lifecycle log since SetUp.
    std::vector<std::string> log_lines();
    // Stores a Conn for the stand-in's base made from a fresh grant.
    vault::Conn seed_connection(const nlohmann::json& grant_args = nlohmann::json::object(),
                                std::uint64_t access_exp = 0);
    std::string user() const;  // the credential's user name for the stand-in
    std::optional<vault::Conn> stored();

    Standin& standin() { return Standin::shared(); }
    FakeCredentialStore store;

private:
    size_t log_mark_ = 0;
};

std::string test_log_folder();

}  // namespace pf::test
