#include <gtest/gtest.h>

#include <map>

#include "platform/platform.h"

using namespace pf::platform;

namespace {

class FakeStore final : public CredentialStore {
public:
    std::optional<std::string> read(const std::string& s, const std::string& u, std::string* error) override {
        error->clear();
        auto it = entries.find({s, u});
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& s, const std::string& u, const std::string& secret, std::string* error) override {
        if (!fail.empty()) {
            *error = fail;
            return false;
        }
        entries[{s, u}] = secret;
        return true;
    }
    bool remove(const std::string& s, const std::string& u, std::string*) override {
        entries.erase({s, u});
        return true;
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
    std::string error;
    EXPECT_TRUE(credential_store().write("io.pennyfold", "conn", "{\"access\":\"a\"}", &error));
    EXPECT_EQ(credential_store().read("io.pennyfold", "conn", &error), "{\"access\":\"a\"}");
    fake.fail = "the keyring is locked";
    EXPECT_FALSE(credential_store().write("io.pennyfold", "conn", "x", &error));
    EXPECT_EQ(error, "the keyring is locked");
    set_credential_store_for_tests(nullptr);
    EXPECT_EQ(&credential_store(), &system);
}
