// orvane_call, orvane_status, orvane_recheck, orvane_disconnect and
// orvane_profile against the stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/vault_fixture.h"
#include "vault/commands.h"
#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/service_address.h"

using namespace pf::vault;
using pf::test::VaultTest;

namespace {
// Puts an outcome into one string so that a single comparison covers both cases; the word fault in
// front keeps an error apart from a value with the same text.
std::string text(const pf::Outcome<Json>& o) { return o.is_ok() ? o.value().dump() : "fault " + o.error(); }
Json parse(const std::string& s) { return Json::parse(s); }
}  // namespace

class CommandsTest : public VaultTest {
protected:
    // The arguments object of the last tool call the service received.
    Json last_arguments() {
        auto sent = standin().requests("/mcp");
        // With no call recorded there is no last element to take; the null then fails the caller's
        // comparison.
        if (sent.empty()) return nullptr;
        return parse(sent.back()["body"])["params"]["arguments"];
    }
};

TEST_F(CommandsTest, CallCheckOrder) {
    seed_connection();
    const std::string h100(100, 'a');
    struct Case {
        const char* name;
        std::optional<std::string> store;
        std::string tool;
        std::optional<Json> args;
        std::string want;  // "" = reaches the service
    };
    // Cases with two faults show which check comes first: the tool name, then the arguments, then
    // the store. Tool names must match to the letter. A store inside the arguments does not count
    // for remove_store, which needs the command's own store.
    const Case cases[] = {
        {"unknown tool and array args", std::nullopt, "delete_everything", Json::array(), "fault not-allowed: the app does not call that tool"},
        {"unknown tool and a bad handle", std::string("Bad"), "nope", std::nullopt, "fault not-allowed: the app does not call that tool"},
        {"other letter case", std::nullopt, "Get_Connection", std::nullopt, "fault not-allowed: the app does not call that tool"},
        {"blank at an end", std::nullopt, "get_connection ", std::nullopt, "fault not-allowed: the app does not call that tool"},
        {"array args", std::nullopt, "get_connection", Json::array(), "fault failed: arguments must be an object"},
        {"text args", std::nullopt, "get_connection", Json("x"), "fault failed: arguments must be an object"},
        {"number args", std::nullopt, "get_connection", Json(3), "fault failed: arguments must be an object"},
        {"boolean args", std::nullopt, "get_connection", Json(true), "fault failed: arguments must be an object"},
        {"array args beat a bad handle", std::string("Bad"), "get_connection", Json::array(), "fault failed: arguments must be an object"},
        {"remove_store without a store", std::nullopt, "remove_store", Json{{"store", "spring-garden"}}, "fault failed: name the store to take off"},
        {"empty handle", std::string(""), "get_connection", std::nullopt, "fault failed: not a store handle"},
        {"101 bytes", std::string(101, 'a'), "get_connection", std::nullopt, "fault failed: not a store handle"},
        {"capitals", std::string("Spring-garden"), "get_connection", std::nullopt, "fault failed: not a store handle"},
        {"underscore", std::string("spring_garden"), "get_connection", std::nullopt, "fault failed: not a store handle"},
        {"dot", std::string("spring.garden"), "get_connection", std::nullopt, "fault failed: not a store handle"},
        {"100 bytes pass", h100, "get_live_signals", std::nullopt, ""},
        {"null args as absent", std::nullopt, "get_connection", Json(nullptr), ""},
    };
    for (const auto& c : cases) {
        // Reset for every case, so that sent counts this case alone. The connection is then seeded
        // again and the state held in memory dropped, so that each case starts alike.
        standin().reset();
        seed_connection();
        reset_connection_state_for_tests();
        auto r = orvane_call(c.store, c.tool, c.args);
        const auto sent = standin().requests("/mcp").size();
        if (c.want.empty()) {
            EXPECT_TRUE(r.is_ok()) << c.name << ": " << text(r);
            EXPECT_EQ(sent, 1u) << c.name;
        } else {
            EXPECT_EQ(text(r), c.want) << c.name;
            EXPECT_EQ(sent, 0u) << c.name;
            // A refused call must not renew a token either: the checks come before any request.
            EXPECT_TRUE(standin().requests("/token").empty()) << c.name;
        }
    }
}

TEST_F(CommandsTest, TheAddressCheckComesFirst) {
    // Plain http is refused. The tool, arguments, store and visitor given below are wrong as well,
    // yet the address fault is the one that comes back.
    set_service_url_for_tests("http://127.0.0.1:1");
    const std::string want = "fault failed: Orvane's address must be https";
    EXPECT_EQ(text(orvane_call(std::nullopt, "not-a-tool", Json::array())), want);
    EXPECT_EQ(text(orvane_status()), want);
    EXPECT_EQ(text(orvane_recheck()), want);
    EXPECT_EQ(text(orvane_disconnect()), want);
    EXPECT_EQ(text(orvane_profile("Bad", "")), want);
    // The address is checked before the keyring is read.
    EXPECT_EQ(store.reads(), 0);
}

TEST_F(CommandsTest, CallArgumentsAreBuiltFromTheCommandsOwnStore) {
    seed_connection();
    ASSERT_TRUE(orvane_call(std::nullopt, "get_connection", std::nullopt).is_ok());
    EXPECT_EQ(last_arguments(), Json::object());
    // A store among the arguments is taken out and the rest is kept. When the command is given a
    // store of its own, as in the next call, that one takes the place of the one in the arguments.
    ASSERT_TRUE(orvane_call(std::nullopt, "get_visitor_activity", Json{{"store", "x"}, {"limit", 5}}).is_ok());
    EXPECT_EQ(last_arguments(), (Json{{"limit", 5}}));
    ASSERT_TRUE(orvane_call(std::string("spring-garden"), "get_daily_summary", Json{{"store", "other"}, {"z", 1}, {"a", 2}}).is_ok());
    EXPECT_EQ(last_arguments(), (Json{{"a", 2}, {"store", "spring-garden"}, {"z", 1}}));
    // Members go out in name order.
    std::string body = standin().requests("/mcp").back()["body"];
    // Compared as raw text, since parsed objects are equal in whatever order their members came.
    EXPECT_NE(body.find("\"arguments\":{\"a\":2,\"store\":\"spring-garden\",\"z\":1}"), std::string::npos) << body;
}

TEST_F(CommandsTest, ErrorResultsArePassedThroughUnchanged) {
    seed_connection();
    // The handle is well formed, so it passes the app's own check and it is the service that does
    // not find it. The error result is still an ok outcome: isError sits inside the value, and
    // callers have to look there.
    auto r = orvane_call(std::string("not-on-the-connection"), "get_connection", std::nullopt);
    ASSERT_TRUE(r.is_ok()) << r.error();
    EXPECT_EQ(r.value()["isError"], true);
    EXPECT_EQ(r.value()["_meta"]["orvane/error"], (Json{{"reason", "not_found"}}));
    EXPECT_EQ(r.value()["content"][0]["text"], "The store not-on-the-connection is no longer on this connection.");
    EXPECT_EQ(r.value()["_meta"]["orvane/usage"]["store"], "not-on-the-connection");

    // A refusal the service makes for its own reasons travels the same way.
    standin().control("fault", {{"fault", "burst"}, {"tool", "get_daily_summary"}, {"retry_after_secs", 7}});
    r = orvane_call(std::string("spring-garden"), "get_daily_summary", std::nullopt);
    ASSERT_TRUE(r.is_ok()) << r.error();
    EXPECT_EQ(r.value()["isError"], true);
    EXPECT_EQ(r.value()["_meta"]["orvane/error"], (Json{{"reason", "burst"}, {"retry_after_secs", 7}}));
    EXPECT_EQ(r.value()["content"][0]["text"], "Too many Orvane requests in a short time. Wait 7 seconds and try again.");
}

TEST_F(CommandsTest, TheSixToolsAnswer) {
    seed_connection();
    // remove_store stays last, as the calls before it name the same store that it takes off.
    for (const char* tool : {"get_connection", "get_visitor_activity", "get_live_signals", "get_daily_summary",
                             "add_store", "remove_store"}) {
        auto r = orvane_call(std::string("spring-garden"), tool, Json::object());
        ASSERT_TRUE(r.is_ok()) << tool << ": " << r.error();
        EXPECT_EQ(r.value()["isError"], false) << tool;
        EXPECT_TRUE(r.value()["structuredContent"].is_object()) << tool;
        EXPECT_TRUE(r.value()["_meta"]["orvane/usage"].contains("used")) << tool;
    }
}

TEST_F(CommandsTest, CallWithoutAConnection) {
    EXPECT_EQ(text(orvane_call(std::nullopt, "get_connection", std::nullopt)), "fault " + std::string(kNotConnected));
    EXPECT_TRUE(standin().requests("/mcp").empty());
}

TEST_F(CommandsTest, Status) {
    EXPECT_EQ(text(orvane_status()), R"({"connected":false})");
    // The record of all routes is looked at, not just /mcp: status answers without asking the
    // service.
    EXPECT_TRUE(standin().control("requests")["requests"].empty());
    // The commands may still hold the earlier answer in memory; the reset makes the next one read
    // the seeded entry.
    reset_connection_state_for_tests();
    seed_connection({{"scope", "mcp:tools read"}});
    EXPECT_EQ(text(orvane_status()), R"({"connected":true,"scope":"mcp:tools read"})");
    // A keyring that cannot be read is a fault. Answering that there is no connection would be
    // wrong, because the entry may still be there.
    store.fail_reads = "no keyring";
    reset_connection_state_for_tests();
    EXPECT_EQ(text(orvane_status()), "fault failed: keychain: no keyring");
}

TEST_F(CommandsTest, AKeyringThatDoesNotAnswerHoldsNoCommandForGood) {
    seed_connection({{"scope", "mcp:tools read"}});
    reset_connection_state_for_tests();
    const int reads = store.reads();
    // Its unlock never completes: each command answers within the wait, and
    // the one read still running is not asked again beside itself.
    set_keychain_wait_for_tests(200);
    // Reads hang from here until let_go(), so both commands below run into the 200 ms wait.
    store.hold();
    EXPECT_EQ(text(orvane_status()), "fault " + std::string(kKeychainNotAnswering));
    EXPECT_EQ(text(orvane_status()), "fault " + std::string(kKeychainNotAnswering));
    EXPECT_EQ(store.reads(), reads + 1);
    // Unlocked: the next command reads the connection.
    store.let_go();
    EXPECT_EQ(text(orvane_status()), R"({"connected":true,"scope":"mcp:tools read"})");
    // A store that answers "locked" (a dismissed prompt) is asked again by
    // the next command, not taken as "not connected".
    reset_connection_state_for_tests();
    store.fail_reads = "locked";
    EXPECT_EQ(text(orvane_status()), "fault failed: keychain: locked");
    // There is no state reset after this, so the good answer below shows that the failed read was
    // not remembered.
    store.fail_reads.clear();
    EXPECT_EQ(text(orvane_status()), R"({"connected":true,"scope":"mcp:tools read"})");
}

TEST_F(CommandsTest, RecheckRenewsEvenAFreshToken) {
    EXPECT_EQ(text(orvane_recheck()), "fault " + std::string(kNotConnected));
    reset_connection_state_for_tests();
    Conn c = seed_connection();
    // The renewal does not wait for the token to run out: one /token request is made and a
    // different access token is stored.
    EXPECT_EQ(text(orvane_recheck()), "null");
    EXPECT_EQ(standin().requests("/token").size(), 1u);
    EXPECT_NE(stored()->access, c.access);
    // An invalid_grant answer ends the connection: the stored entry is deleted, and status says
    // not connected without a reset, so the state in memory has changed too.
    standin().script({{"route", "/token"}, {"status", 401}, {"body", R"({"error":"invalid_grant"})"}});
    EXPECT_EQ(text(orvane_recheck()), "fault " + std::string(kDisconnected));
    EXPECT_FALSE(store.get(user()));
    EXPECT_EQ(text(orvane_status()), R"({"connected":false})");
}

TEST_F(CommandsTest, DisconnectRevokesAndDeletes) {
    // With no connection there is nothing to revoke, and disconnecting still succeeds.
    EXPECT_EQ(text(orvane_disconnect()), "null");
    EXPECT_TRUE(standin().requests("/revoke").empty());
    reset_connection_state_for_tests();
    Conn c = seed_connection();
    EXPECT_EQ(text(orvane_disconnect()), "null");
    auto revokes = standin().requests("/revoke");
    ASSERT_EQ(revokes.size(), 1u);
    // The refresh token is the one revoked, sent together with the client id. The expected body is
    // built with form_encode so that the escaping matches.
    EXPECT_EQ(revokes[0]["body"], form_encode({{"token", c.refresh}, {"token_type_hint", "refresh_token"},
                                               {"client_id", c.client_id}}));
    EXPECT_FALSE(store.get(user()));
    EXPECT_EQ(text(orvane_status()), R"({"connected":false})");
    EXPECT_EQ(standin().control("tokens")["refresh"][c.refresh]["active"], false);
}

TEST_F(CommandsTest, DisconnectWhileTheServiceCannotBeReached) {
    seed_connection();
    set_service_url_for_tests("https://127.0.0.1:1");
    // The stored entry is found under the base the command uses.
    store.put(keychain_user("https://127.0.0.1:1"), *store.get(user()));
    // The local entry goes even though the service could not be told.
    EXPECT_EQ(text(orvane_disconnect()), "null");
    EXPECT_EQ(text(orvane_status()), R"({"connected":false})");
    reset_connection_state_for_tests();  // a restart
    // The status before the reset could come from memory; this one has to come from the keyring,
    // which shows that the entry itself was deleted.
    EXPECT_EQ(text(orvane_status()), R"({"connected":false})");
}

TEST_F(CommandsTest, ProfileChecks) {
    seed_connection();
    // '!' is the lowest printable ASCII character after the blank, and '~' in the table is the
    // highest. 128 is the longest visitor id accepted and 129 the first length refused.
    const std::string k128(128, '!'), k129(129, 'a');
    struct Case { std::string store; std::string visitor; bool passes; };
    const Case cases[] = {
        {"spring-garden", k128, true},
        {"spring-garden", "~visitor-1", true},
        {"spring-garden", k129, false},
        {"spring-garden", "", false},
        {"spring-garden", "a b", false},
        {"spring-garden", "caf\xC3\xA9", false},
        {"spring-garden", "tab\t", false},
        {"Spring-garden", "v1", false},
        {"", "v1", false},
        {std::string(101, 'a'), "v1", false},
        {"spring_garden", "v1", false},
    };
    for (const auto& c : cases) {
        auto r = orvane_profile(c.store, c.visitor);
        if (c.passes) {
            EXPECT_TRUE(r.is_ok()) << c.visitor << ": " << text(r);
        } else {
            // A bad store gets the same fault as a bad visitor, so the text does not tell which of
            // the two was wrong.
            EXPECT_EQ(text(r), "fault failed: not a visitor") << c.store << " / " << c.visitor;
        }
    }
    // One request for each of the two cases that pass; the refused ones never reach the service.
    EXPECT_EQ(standin().requests("/mcp/visitor-profile").size(), 2u);
}

TEST_F(CommandsTest, ProfileRequestAndAnswers) {
    Conn c = seed_connection();
    auto ok = orvane_profile("spring-garden", "v-1");
    ASSERT_TRUE(ok.is_ok()) << ok.error();
    EXPECT_EQ(ok.value()["status"], 200);
    EXPECT_EQ(ok.value()["answer"]["ok"], true);
    auto sent = standin().requests("/mcp/visitor-profile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], R"({"store":"spring-garden","visitor_id":"v-1"})");
    EXPECT_EQ(sent[0]["headers"]["authorization"], "Bearer " + c.access);
    EXPECT_EQ(sent[0]["headers"]["accept"], "application/json");
    EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json");
    // This request is plain JSON, not an MCP message, so the protocol version header must be
    // absent.
    EXPECT_FALSE(sent[0]["headers"].contains("mcp-protocol-version"));
    EXPECT_EQ(sent[0]["query"], "");
    // Member order of the answer.
    EXPECT_EQ(ok.value().dump().rfind("{\"answer\":", 0), 0u);

    // An unknown visitor is an answer, not a fault: the outcome is ok and carries the 404. The
    // usage part is copied from the answer itself, because just the members around it are fixed
    // here.
    auto gone = orvane_profile("spring-garden", "unknown-visitor");
    EXPECT_EQ(text(gone), R"({"answer":{"ok":false,"reason":"not_found","usage":)" +
                              gone.value()["answer"]["usage"].dump() + R"(},"status":404})");
    for (const char* reason : {"store", "not_signed_in", "not_recent"}) {
        standin().control("fault", {{"on", "profile"}, {"fault", reason}});
        auto refused = orvane_profile("spring-garden", "v-1");
        ASSERT_TRUE(refused.is_ok()) << refused.error();
        EXPECT_EQ(refused.value()["status"], 404) << reason;
        EXPECT_EQ(refused.value()["answer"]["reason"], reason);
    }

    struct Case { int status; std::string body; std::string content_type; std::string want; };
    // The status is passed on whatever the body holds. A body that is not JSON, is cut short, is
    // empty or is the JSON null gives a null answer, so callers must test answer before reading
    // into it. Objects pass with their members in name order: b, a comes out as a, b.
    const Case cases[] = {
        {502, "<html>bad gateway</html>", "text/html", R"({"answer":null,"status":502})"},
        {200, "null", "application/json", R"({"answer":null,"status":200})"},
        {200, "{\"ok\":tr", "application/json", R"({"answer":null,"status":200})"},
        {200, "", "application/json", R"({"answer":null,"status":200})"},
        {429, R"({"ok":false})", "application/json", R"({"answer":{"ok":false},"status":429})"},
        {403, R"({"b":1,"a":2})", "application/json", R"({"answer":{"a":2,"b":1},"status":403})"},
    };
    for (const auto& k : cases) {
        standin().script({{"route", "/mcp/visitor-profile"}, {"status", k.status}, {"body", k.body},
                          {"content_type", k.content_type}});
        EXPECT_EQ(text(orvane_profile("spring-garden", "v-1")), k.want) << k.status << " " << k.body;
    }
}

TEST_F(CommandsTest, ProfileRenewsOnceOnARefusal) {
    seed_connection();
    // A script without times answers one request. The 401 leads to one renewal and one more try,
    // which gets the 200.
    standin().script({{"route", "/mcp/visitor-profile"}, {"status", 401}});
    auto r = orvane_profile("spring-garden", "v-1");
    ASSERT_TRUE(r.is_ok()) << r.error();
    EXPECT_EQ(r.value()["status"], 200);
    EXPECT_EQ(standin().requests("/token").size(), 1u);
    // Now the second try is refused as well, and the command gives up instead of renewing again.
    // Two requests from the first call and two from this one make the 4 below.
    standin().script({{"route", "/mcp/visitor-profile"}, {"status", 401}, {"times", 2}});
    EXPECT_EQ(text(orvane_profile("spring-garden", "v-1")), "fault " + std::string(kRenewedRefused));
    EXPECT_EQ(standin().requests("/mcp/visitor-profile").size(), 4u);
}

TEST_F(CommandsTest, ProfileWithoutAConnection) {
    // Store and visitor are well formed, so the missing connection is the fault that comes back.
    EXPECT_EQ(text(orvane_profile("spring-garden", "v-1")), "fault " + std::string(kNotConnected));
}
