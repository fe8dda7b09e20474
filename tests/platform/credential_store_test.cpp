/*
 * Swaps the process-wide credential store for an in-memory one, writes and reads through the
 * public accessor, and then restores the system store. The accessor returns whichever store is
 * installed, so calling code needs no change.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/platform.h"

using namespace pf::platform;

namespace {

// Keeps secrets in a map keyed by both strings, so the same user under another service is a
// separate entry.
class FakeStore final : public CredentialStore {
public:
    pf::Outcome<std::optional<std::string>> read(const std::string& s, const std::string& u) override {
        auto it = entries.find({s, u});
        // A missing entry is a success without a value, which callers can tell apart from a store
        // that failed.
        if (it == entries.end()) return pf::Outcome<std::optional<std::string>>::ok(std::nullopt);
        return pf::Outcome<std::optional<std::string>>::ok(it->second);
    }
    pf::Outcome<void> write(const std::string& s, const std::string& u, const std::string& secret) override {
        // A non-empty fail refuses writes before anything is stored; reads and removals still
        // work.
        if (!fail.empty()) return pf::Outcome<void>::fail(fail);
        entries[{s, u}] = secret;
        return pf::Outcome<void>::ok();
    }
    pf::Outcome<void> remove(const std::string& s, const std::string& u) override {
        entries.erase({s, u});
        return pf::Outcome<void>::ok();
    }
    std::map<std::pair<std::string, std::string>, std::string> entries;
    std::string fail;
};

}  // namespace

TEST(CredentialStore, TestsCanStandInForTheSystemStore) {
    CredentialStore& system = credential_store();
    FakeStore fake;
    set_credential_store_for_tests(&fake);
    EXPECT_EQ(&credential_store(), &fake);
    EXPECT_TRUE(credential_store().write("io.pennyfold", "conn", "{\"access\":\"a\"}").is_ok());
    auto read = credential_store().read("io.pennyfold", "conn");
    ASSERT_TRUE(read.is_ok());
    EXPECT_EQ(read.value(), "{\"access\":\"a\"}");
    fake.fail = "the keyring is locked";
    auto refused = credential_store().write("io.pennyfold", "conn", "x");
    EXPECT_FALSE(refused.is_ok());
    EXPECT_EQ(refused.error(), "the keyring is locked");
    // Null brings the system store back. This has to happen before fake goes out of scope, because
    // the accessor hands out fake itself, not a copy.
    set_credential_store_for_tests(nullptr);
    EXPECT_EQ(&credential_store(), &system);
}
