// The stored connection against a Secret Service whose prompts break as real
// keyrings' do (secret_service_double.py). Runs for real only under
// keychain_faults.sh, which starts one double per mode on a private bus and
// names the mode; elsewhere it is skipped so that it never touches a user's
// keyring.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/vault_fixture.h"
#include "vault/faults.h"
#include "vault/stored_connection.h"

using namespace pf::vault;

namespace {

const std::string kBase = "https://keyring.test";
constexpr const char* kLocked = kKeychainLockedFault;
constexpr const char* kSilent = kKeychainNotAnswering;

// What one mode gives: the first load of the connection ("conn": the stored
// one, "none": nothing stored, else its fault), whether a second load asks
// the store again (a service that left cannot be asked), and a save.
struct Case {
    const char* mode;
    std::string load;
    bool asks_again;
    std::string save;  // empty: saved
    // A line of the double's log the second load waits for, and what that
    // load gives then (empty: the same as the first).
    const char* wait_for = nullptr;
    std::string again = "";
};

const Case kCases[] = {
    {"ok", "conn", false, ""},
    {"locked", kLocked, true, kLocked},          // the unlock prompt is never answered
    {"dismiss", kLocked, true, kLocked},         // dismissed at once
    {"dismiss-s", kLocked, true, kLocked},       // dismissed with a result libsecret never calls back on
    {"vanish-prompt", kSilent, false, kSilent},  // the service leaves with its prompt open
    {"vanish-read", kSilent, false, kSilent},    // the service leaves in the middle of a search
    {"stuck-read", kSilent, true, ""},           // searches never answered; creating works
    {"stuck-store", "conn", false, kSilent},     // creating never answered: not answering, not locked
    {"locked-store", "none", false, kLocked},    // nothing to read; the collection's unlock never answered
    // the first search answered after the call was given up: the late answer is not taken, the store is asked again
    {"late-read", kSilent, true, "", "SearchItems answered late", "conn"},
    // the service leaves mid-search and a new one takes its place: the next load opens a session with the new one
    {"vanish-back", kSilent, true, "", "up back", "conn"},
};

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Waits until the double has written `line` (the test's own limit bounds it).
void wait_for_line(const std::string& path, const std::string& line) {
    while (file_text(path).find(line) == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// One command's load, as a command makes it: its own turn of CONNECTION.
std::string load_words() {
    ConnectionLock lock;
    ConnState& state = lock.state();
    const pf::Outcome<void> loaded = load_connection(state, kBase);
    if (!loaded.is_ok()) {
        EXPECT_FALSE(state.loaded) << "a fault of the store leaves the connection unread";
        return loaded.error();
    }
    EXPECT_TRUE(state.loaded);
    if (!state.conn) return "none";
    EXPECT_EQ(state.conn->access, "stored-access");
    return "conn";
}

}  // namespace

TEST(KeychainFaults, EachBrokenPromptEndsInItsLimitWithItsWords) {
    const std::string mode = env("PF_SECRET_DOUBLE_MODE");
    if (mode.empty()) GTEST_SKIP() << "needs keychain_faults.sh";
    const std::string log = env("PF_SECRET_DOUBLE_LOG");
    const Case* c = nullptr;
    for (const Case& each : kCases)
        if (mode == each.mode) c = &each;
    ASSERT_NE(c, nullptr) << "no case for the mode " << mode;
    SCOPED_TRACE(mode);

    pf::platform::set_credential_store_for_tests(nullptr);
    pf::platform::set_store_limit_for_tests(1000);
    const std::string lifecycle = pf::test::test_log_folder() + "/lifecycle.log";
    const size_t log_mark = file_text(lifecycle).size();

    reset_connection_state_for_tests();
    EXPECT_EQ(load_words(), c->load);
    const bool failed = c->load != "conn" && c->load != "none";
    if (failed) {
        // One lifecycle line tells what the store did.
        const std::string lines = file_text(lifecycle).substr(log_mark);
        EXPECT_EQ(count_of(lines, "keychain read of the connection failed: " + c->load.substr(18)), 1) << lifecycle << ": " << lines;
        // A call given up on is not waited for again: the next load asks the
        // store afresh and ends in its own limit.
        if (c->wait_for) wait_for_line(log, c->wait_for);
        const int searches = count_of(file_text(log), "SearchItems");
        EXPECT_EQ(load_words(), c->again.empty() ? c->load : c->again);
        if (c->asks_again) {
            EXPECT_GT(count_of(file_text(log), "SearchItems"), searches);
        }
    }

    const Conn conn{kBase + "/clients/pennyfold.json", "saved-access", 1, "r", "mcp:tools"};
    const pf::Outcome<void> saved = save_conn(kBase, conn);
    EXPECT_EQ(saved.error(), c->save);
    EXPECT_EQ(saved.is_ok(), c->save.empty());
    pf::platform::set_store_limit_for_tests(0);
}
