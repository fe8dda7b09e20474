// The stored connection in the real Secret Service. Runs for real only under
// keychain_roundtrip.sh (a private session bus with an unlocked keyring);
// elsewhere it is skipped so that it never touches a user's keyring.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "vault/http_client.h"
#include "vault/stored_connection.h"

using namespace pf::vault;

TEST(KeychainRoundTrip, SaveReadReplaceDelete) {
    const char* on = std::getenv("PF_SECRET_SERVICE_TEST");
    if (!on || std::string(on) != "1") GTEST_SKIP() << "needs keychain_roundtrip.sh";
    pf::platform::set_credential_store_for_tests(nullptr);
    const std::string base = "https://orvane.test:" + std::to_string(40000 + (unix_now() % 20000));
    const std::string other = base + "1";  // another port: another entry
    EXPECT_FALSE(read_conn(base).value());
    Conn c{base + "/clients/pennyfold.json", "acc\xC3\xA9ss", 123, "ref\"resh", "mcp:tools"};
    ASSERT_TRUE(save_conn(base, c).is_ok());
    ASSERT_TRUE(save_conn(other, Conn{"o", "o", 1, "o", "o"}).is_ok());
    auto back = read_conn(base);
    ASSERT_TRUE(back.is_ok()) << back.error();
    ASSERT_TRUE(back.value());
    EXPECT_EQ(*back.value(), c);
    c.access = "second";
    ASSERT_TRUE(save_conn(base, c).is_ok());
    EXPECT_EQ(read_conn(base).value()->access, "second");
    delete_conn(base);
    EXPECT_FALSE(read_conn(base).value());
    EXPECT_EQ(read_conn(other).value()->access, "o");
    delete_conn(other);
    delete_conn(other);  // nothing left: still no failure
}
