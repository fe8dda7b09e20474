// The stored connection: reading, saving, deleting and the first load.
#include <gtest/gtest.h>

#include "support/vault_fixture.h"
#include "vault/commands.h"
#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/stored_connection.h"
#include "vault/token_provider.h"

using namespace pf::vault;
using pf::test::VaultTest;

class StoredConnectionTest : public VaultTest {
protected:
    std::string base() { return standin().base(); }
};

TEST_F(StoredConnectionTest, AnUnreadableSecretIsNoConnectionAndStays) {
    // Each text fails for its own reason: the first is no JSON, the second lacks scope, the third
    // has a fractional access_exp and the fourth a negative one.
    const char* unreadable[] = {
        "not json",
        R"({"client_id":"c","access":"a","access_exp":5,"refresh":"r"})",
        R"({"client_id":"c","access":"a","access_exp":1.5,"refresh":"r","scope":""})",
        R"({"client_id":"c","access":"a","access_exp":-3,"refresh":"r","scope":""})",
    };
    for (const char* secret : unreadable) {
        // The first load's answer is kept for the process, so without this reset the answer for an
        // earlier text could stand in for a read of the next one.
        reset_connection_state_for_tests();
        store.put(user(), secret);
        EXPECT_EQ(orvane_status().value().dump(), R"({"connected":false})") << secret;
        // Asking for the status must neither delete nor rewrite an entry it can't read; the text
        // has to come back byte for byte.
        EXPECT_EQ(store.get(user()), std::string(secret));
    }
    // The next save replaces it.
    Conn c{base() + "/clients/pennyfold.json", "a", 9, "r", "s"};
    ASSERT_TRUE(save_conn(base(), c).is_ok());
    EXPECT_EQ(store.get(user()), conn_json(c));
    // One entry means the save went over the unreadable text under the same key and did not add a
    // second one beside it.
    EXPECT_EQ(store.size(), 1u);
}

TEST_F(StoredConnectionTest, AnExtraMemberIsDroppedAtTheNextSave) {
    auto g = standin().grant();
    const std::string client = base() + "/clients/pennyfold.json";
    // The access_exp of this very moment makes the token due, which forces the renewal and with it
    // the save this test is about.
    nlohmann::json odd = {{"scope", "x"}, {"note", "kept by an older build"}, {"refresh", g["refresh_token"]},
                          {"access_exp", unix_now()}, {"access", g["access_token"]}, {"client_id", client}};
    // nlohmann::json sorts member names, so the stored text begins with "access". The saved one
    // must begin with "client_id", which shows it was written anew.
    store.put(user(), odd.dump());
    auto token = valid_access_token(base(), std::nullopt);  // due: renewed and saved
    ASSERT_TRUE(token.is_ok()) << token.error();
    const std::string saved = *store.get(user());
    // A search from the end limited to position 0 matches at the start or not at all, so this is a
    // "starts with" check.
    EXPECT_EQ(saved.rfind("{\"client_id\":", 0), 0u) << saved;
    EXPECT_EQ(saved.find("note"), std::string::npos);
    EXPECT_TRUE(conn_from_json(saved));
}

TEST_F(StoredConnectionTest, SavingTwiceLeavesOneEntryWithTheLatestText) {
    Conn c{"id", "a1", 1, "r", ""};
    ASSERT_TRUE(save_conn(base(), c).is_ok());
    c.access = "a2";
    ASSERT_TRUE(save_conn(base(), c).is_ok());
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(conn_from_json(*store.get(user()))->access, "a2");
}

TEST_F(StoredConnectionTest, AFailedSaveNamesTheStore) {
    store.fail_writes = "no collection";
    // The message is built in layers: "failed: ", then "keychain: ", then the store's own words.
    EXPECT_EQ(save_conn(base(), Conn{}).error(), "failed: keychain: no collection");
}

TEST_F(StoredConnectionTest, AnotherPortIsAnotherEntry) {
    seed_connection();
    // The read itself succeeds here; what value() holds is an empty optional. A port with no entry
    // is therefore an answer and not an error.
    EXPECT_FALSE(read_conn("https://127.0.0.1:1").value());
    EXPECT_TRUE(read_conn(base()).value());
}

TEST_F(StoredConnectionTest, LoadReadsOnceAndKeepsANoConnectionAnswer) {
    ConnectionLock lock;
    EXPECT_TRUE(load_connection(lock.state(), base()).is_ok());
    EXPECT_TRUE(lock->loaded);
    EXPECT_FALSE(lock->conn);
    seed_connection();  // appears later: not read again in this process
    EXPECT_TRUE(load_connection(lock.state(), base()).is_ok());
    EXPECT_FALSE(lock->conn);
    // The count stays at 1 although the load ran twice and an entry appeared between: "no
    // connection" is remembered just as a found one is.
    EXPECT_EQ(store.reads(), 1);
}

TEST_F(StoredConnectionTest, BlockingWorkThatThrowsIsAFault) {
    auto r = run_blocking([]() -> int { throw std::runtime_error("the pool broke"); });
    EXPECT_EQ(r.error(), "failed: the pool broke");
}

TEST_F(StoredConnectionTest, AStoreFaultAnswersThoseWhoWaitedForItAndLaterCommandsAskAfresh) {
    store.fail_reads = "locked";
    ConnectionLock lock;
    // Taken before the fault, this number stands for what a command queued at that time had seen.
    const std::uint64_t asked = lock->faults_seen;
    EXPECT_EQ(load_connection(lock.state(), base()).error(), "failed: keychain: locked");
    EXPECT_EQ(store.reads(), 1);
    store.fail_reads.clear();
    // A command that asked for its turn before that fault came gets it too,
    // without a second wait on the store (or a second unlock prompt).
    lock->faults_seen = asked;
    EXPECT_EQ(load_connection(lock.state(), base()).error(), "failed: keychain: locked");
    EXPECT_EQ(store.reads(), 1);
    // A fault, unlike a "no connection" answer, does not count as loaded, so a later command can
    // still succeed.
    EXPECT_FALSE(lock->loaded);
    // One that asks after it reads the store again.
    lock->faults_seen = lock->last_fault_no;
    EXPECT_TRUE(load_connection(lock.state(), base()).is_ok());
    EXPECT_EQ(store.reads(), 2);
    EXPECT_TRUE(lock->loaded);
}
