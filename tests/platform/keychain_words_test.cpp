/*
 * Runs keychain_words() over a table of ways a credential-store call can end and checks the text
 * chosen for each: locked, not answering, the store's own message, or the caller's fallback.
 */
#include <gtest/gtest.h>

#include "platform/keychain_words.h"

using namespace pf::platform;

// How a credential-store call ended, and what the user is told of it.
TEST(KeychainWords, SayLockedOnlyWhenTheStoreSaysSo) {
    struct Row {
        const char* what;
        // Filled in order: whether the time limit passed, the kind of error, the store's text, and
        // whether the entry turned out locked, which is empty when that is unknown. With the limit
        // passed and the same "cancelled" text, true there gives "locked" and false "not
        // answering".
        StoreCallEnd end;
        std::string words;
    };
    // Expected only where the failure is of the `other` kind and came without a text of its own.
    const std::string fallback = "the credential store failed";
    const Row rows[] = {
        {"the store refused: its keyring is locked", {false, StoreError::locked, "Cannot create an item in a locked collection", {}}, "locked"},
        {"refused though past the limit", {true, StoreError::locked, "", {}}, "locked"},
        {"the store left the bus mid-call", {false, StoreError::gone, "Remote peer disconnected", {}}, "not answering"},
        {"past the limit, the entry behind a lock (a prompt left open)", {true, StoreError::other, "Operation was cancelled", true}, "locked"},
        {"past the limit, the entry not locked (a stuck store)", {true, StoreError::other, "Operation was cancelled", false}, "not answering"},
        {"abandoned, the look unanswered too", {true, StoreError::none, "", std::nullopt}, "not answering"},
        {"abandoned write, the collection unlocked (a stuck CreateItem)", {true, StoreError::none, "", false}, "not answering"},
        {"abandoned write, the collection locked", {true, StoreError::none, "", true}, "locked"},
        {"ended without an answer, the entry locked (dismissed)", {false, StoreError::none, "", true}, "locked"},
        {"ended without an answer, the store gone meanwhile", {false, StoreError::none, "", std::nullopt}, "not answering"},
        {"another failure keeps the store's text", {false, StoreError::other, "No such secret collection", {}}, "No such secret collection"},
        {"another failure without a text", {false, StoreError::other, "", {}}, fallback},
    };
    for (const Row& row : rows) EXPECT_EQ(keychain_words(row.end, fallback), row.words) << row.what;
}
