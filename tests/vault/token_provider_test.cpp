// The token endpoint and the token provider against the stand-in.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/vault_fixture.h"
#include "vault/http_client.h"
#include "vault/token_provider.h"

using namespace pf::vault;
using pf::Outcome;
using pf::test::VaultTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Splits a form body into names and values without decoding them, so expected values have to be
// encoded before they are compared. "a=1&b" gives a → "1" and b → "". A repeated name keeps its
// last value, and an empty body gives one entry with an empty name.
std::map<std::string, std::string> form_of(const std::string& body) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    // The <= lets a trailing '&' through: for "a=1&" the last start is 4, equal to the size, where
    // substr is still valid and gives an empty pair.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        std::string pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto eq = pair.find('=');
        out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// A loopback port on which nothing listens.
int closed_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is zero, so the system picks a free one, which getsockname then
    // reports. listen is never called, and after the close a connection to that port is refused at
    // once.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

}  // namespace

class TokenProviderTest : public VaultTest {
protected:
    std::string base() { return standin().base(); }
};

TEST_F(TokenProviderTest, NothingStoredIsNotConnectedAndTheStoreIsReadOnce) {
    EXPECT_EQ(valid_access_token(base(), std::nullopt).error(), "not-connected: no store is connected");
    EXPECT_EQ(valid_access_token(base(), std::nullopt).error(), "not-connected: no store is connected");
    // The first call's finding that nothing is stored is remembered: the second call gives the
    // same answer without going back to the store.
    EXPECT_EQ(store.reads(), 1);
    EXPECT_TRUE(standin().requests("/token").empty());
}

TEST_F(TokenProviderTest, AFailedReadIsTriedAgainByTheNextCaller) {
    store.fail_reads = "the keyring is locked";
    EXPECT_EQ(valid_access_token(base(), std::nullopt).error(), "failed: keychain: the keyring is locked");
    store.fail_reads.clear();
    Conn c = seed_connection();
    EXPECT_EQ(valid_access_token(base(), std::nullopt).value(), c.access);
    // Unlike an empty result, a failed read is not remembered. The failing call counts as one read
    // and the successful one as the second; seed_connection writes through put and adds none.
    EXPECT_EQ(store.reads(), 2);
}

TEST_F(TokenProviderTest, AFreshTokenIsUsedWithoutARequest) {
    Conn c = seed_connection();
    EXPECT_EQ(valid_access_token(base(), std::nullopt).value(), c.access);
    EXPECT_TRUE(standin().requests("/token").empty());
}

TEST_F(TokenProviderTest, ADueTokenIsRenewedWithTheRefreshGrantAndSaved) {
    // With 119 seconds left the token has not expired, yet it must already count as due, so a
    // caller does not get a token about to run out.
    Conn old = seed_connection({}, unix_now() + 119);
    auto token = valid_access_token(base(), std::nullopt);
    ASSERT_TRUE(token.is_ok()) << token.error();
    EXPECT_NE(token.value(), old.access);
    auto sent = standin().requests("/token");
    ASSERT_EQ(sent.size(), 1u);
    const std::string body = sent[0]["body"];
    EXPECT_THAT(body, StartsWith("grant_type=refresh_token&refresh_token=" + old.refresh + "&client_id="));
    auto form = form_of(body);
    // form_encode with an empty name gives "=" and the encoded value; substr(1) drops the "=".
    // What is left can be compared with form_of's values, which are still encoded.
    EXPECT_EQ(form["client_id"], form_encode({{"", base() + "/clients/pennyfold.json"}}).substr(1));
    EXPECT_EQ(form["resource"], form_encode({{"", base() + "/mcp"}}).substr(1));
    EXPECT_EQ(sent[0]["headers"]["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[0]["headers"]["accept"], "application/json");
    EXPECT_EQ(sent[0]["headers"]["user-agent"], "Pennyfold/0.2.0-beta.4");
    // Reads the store itself, not the provider's memory, to show that the new tokens were written
    // and the client id was carried over.
    auto saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->access, token.value());
    EXPECT_NE(saved->refresh, old.refresh);  // rotated
    EXPECT_EQ(saved->client_id, old.client_id);
    // The service took the old refresh token out of use.
    EXPECT_EQ(standin().control("tokens")["refresh"][old.refresh]["active"], false);
}

TEST_F(TokenProviderTest, ExpiresIn30CountsAs60AndIsRenewedAtEachUse) {
    seed_connection({}, unix_now());
    standin().config({{"expires_in", 30}});
    auto before = unix_now();
    ASSERT_TRUE(valid_access_token(base(), std::nullopt).is_ok());
    auto saved = stored();
    ASSERT_TRUE(saved);
    // The provider reads the clock somewhere between before and now, so the expiry is checked as a
    // range. A lifetime of 30 taken as it stands would fall below the lower bound.
    EXPECT_GE(saved->access_exp, before + 60);
    EXPECT_LE(saved->access_exp, unix_now() + 60);
    ASSERT_TRUE(valid_access_token(base(), std::nullopt).is_ok());
    // The 60 seconds granted by the first renewal are within the margin in which a token is due,
    // so the second call renews again: two requests for two uses.
    EXPECT_EQ(standin().requests("/token").size(), 2u);
}

TEST_F(TokenProviderTest, TwoDueCallersSendOneRefresh) {
    seed_connection({}, unix_now());
    // The 400 ms delay keeps the first refresh under way while the other thread asks, so the two
    // calls overlap.
    standin().script({{"route", "/token"}, {"pass", true}, {"delay_ms", 400}});
    // Each thread writes its own outcome and the test reads both after the joins, so they need no
    // lock. They start as failures, so a call that gave no token cannot pass for a success.
    Outcome<std::string> a = Outcome<std::string>::fail(""), b = a;
    std::thread t1([&] { a = valid_access_token(base(), std::nullopt); });
    std::thread t2([&] { b = valid_access_token(base(), std::nullopt); });
    t1.join();
    t2.join();
    ASSERT_TRUE(a.is_ok()) << a.error();
    ASSERT_TRUE(b.is_ok()) << b.error();
    // Both callers must end with the same token. A refresh takes the old refresh token out of use,
    // so a second request sent with it would be using a spent one.
    EXPECT_EQ(a.value(), b.value());
    EXPECT_EQ(standin().requests("/token").size(), 1u);
}

TEST_F(TokenProviderTest, ARejectedTokenOlderThanTheStoredOneNeedsNoRequest) {
    Conn c = seed_connection();
    // The second argument names the token the service rejected. It differs from the stored one, so
    // the stored one is handed out untried: some other caller may have renewed since.
    EXPECT_EQ(valid_access_token(base(), std::string("an-older-token")).value(), c.access);
    EXPECT_TRUE(standin().requests("/token").empty());
    // The stored token itself named as rejected is renewed, however long it has left.
    auto renewed = valid_access_token(base(), c.access);
    ASSERT_TRUE(renewed.is_ok());
    EXPECT_NE(renewed.value(), c.access);
    EXPECT_EQ(standin().requests("/token").size(), 1u);
}

TEST_F(TokenProviderTest, RefusalTable) {
    struct Case { int status; std::string body; std::string content_type; std::string want; bool deleted; };
    // Here want is the whole error text, and deleted says whether the stored entry must be gone.
    // Of these rows just 400 or 401 with invalid_grant or invalid_client costs the connection; the
    // same invalid_grant under 403 or 429 leaves it alone. A 200 answer with a missing
    // refresh_token, a string or negative expires_in, a null scope or a repeated key is unreadable
    // and changes nothing.
    const Case cases[] = {
        {400, R"({"error":"invalid_grant"})", "application/json", kDisconnected, true},
        {401, R"({"error":"invalid_client"})", "application/json", kDisconnected, true},
        {400, R"({"error":"invalid_client","error_description":"x"})", "application/json", kDisconnected, true},
        {403, R"({"error":"invalid_grant"})", "application/json", "failed: Orvane refused the request (403 invalid_grant)", false},
        {400, R"({"error":"invalid_request"})", "application/json", "failed: Orvane refused the request (400 invalid_request)", false},
        {401, "<html>no</html>", "text/html", "failed: Orvane refused the request (401 )", false},
        {400, R"({"error":7})", "application/json", "failed: Orvane refused the request (400 )", false},
        {302, "", "", "failed: Orvane refused the request (302 )", false},
        {429, R"({"error":"invalid_grant"})", "application/json", kBusy, false},
        {500, "", "", kUnavailableNow, false},
        {503, "<html>down</html>", "text/html", kUnavailableNow, false},
        {200, R"({"access_token":"a","expires_in":30})", "application/json", kAnswerUnreadable, false},
        {200, R"({"access_token":"a","expires_in":"30","refresh_token":"r"})", "application/json", kAnswerUnreadable, false},
        {200, R"({"access_token":"a","expires_in":-1,"refresh_token":"r"})", "application/json", kAnswerUnreadable, false},
        {200, R"({"access_token":"a","expires_in":30,"refresh_token":"r","scope":null})", "application/json", kAnswerUnreadable, false},
        {200, R"({"access_token":"a","access_token":"b","expires_in":30,"refresh_token":"r"})", "application/json", kAnswerUnreadable, false},
        {200, "<html>hi</html>", "text/html", kAnswerUnreadable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        standin().reset();
        // Without this the provider would go on with what it remembers from the previous row
        // instead of loading the connection seeded next. That connection is due at once, so each
        // row does reach the token endpoint.
        reset_connection_state_for_tests();
        Conn old = seed_connection({}, unix_now());
        nlohmann::json entry = {{"route", "/token"}, {"status", c.status}, {"body", c.body},
                                {"content_type", c.content_type}};
        if (c.status == 302) entry["headers"] = {{"location", base() + "/elsewhere"}};
        standin().script(entry);
        auto token = valid_access_token(base(), std::nullopt);
        EXPECT_EQ(token.is_ok() ? "ok" : token.error(), c.want);
        if (c.deleted) {
            EXPECT_FALSE(store.get(user()));
            // The loss is reported as kDisconnected once, by the call that met it; the next call
            // finds nothing stored and says kNotConnected.
            EXPECT_EQ(valid_access_token(base(), std::nullopt).error(), kNotConnected);
        } else {
            // Compares the whole connection: after a refusal that is not final, the refresh token
            // must still be there for a later try.
            EXPECT_EQ(stored(), old);
        }
        EXPECT_TRUE(standin().requests("/elsewhere").empty());
    }
}

TEST_F(TokenProviderTest, AStoredConnectionOfAnotherClientIsRevokedAndDeletedAtFirstLoad) {
    const std::string other = "https://elsewhere.example/clients/pennyfold.json";
    // The grant is made for a client id that does not belong to this base address, and the seeded
    // connection carries that id. Its access token has an hour left, so expiry plays no part in
    // what follows.
    Conn c = seed_connection({{"client_id", other}});
    EXPECT_EQ(valid_access_token(base(), std::nullopt).error(), kNotConnected);
    EXPECT_FALSE(store.get(user()));
    auto revokes = standin().requests("/revoke");
    ASSERT_EQ(revokes.size(), 1u);
    // The revocation must name the client the grant was made for, not the current one, and it
    // gives up the refresh token instead of the access token.
    EXPECT_EQ(revokes[0]["body"], form_encode({{"token", c.refresh}, {"token_type_hint", "refresh_token"},
                                               {"client_id", other}}));
    EXPECT_EQ(revokes[0]["headers"]["content-type"], "application/x-www-form-urlencoded");
    EXPECT_FALSE(revokes[0]["headers"].contains("accept"));
    EXPECT_TRUE(standin().requests("/token").empty());
}

TEST_F(TokenProviderTest, ARenewalThatCannotBeSavedIsUsedFromMemory) {
    Conn old = seed_connection({}, unix_now());
    store.fail_writes = "the keyring said no";
    ::testing::internal::CaptureStderr();
    // Standard error is captured around this one call, so the exact comparison below sees the
    // provider's message and nothing from the set-up.
    auto token = valid_access_token(base(), std::nullopt);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(token.is_ok());
    EXPECT_EQ(err, "orvane: the renewed access could not be kept in the keychain: failed: keychain: the keyring said no\n");
    EXPECT_EQ(stored(), old);  // the previous connection, for the next start
    // The second call gets the same token with no further request, though the store still holds
    // the old, due connection. Going back to the store here would send a refresh token that has
    // already been used.
    EXPECT_EQ(valid_access_token(base(), std::nullopt).value(), token.value());
    EXPECT_EQ(standin().requests("/token").size(), 1u);
}

TEST_F(TokenProviderTest, ATimeOutIsOfflineWithOneLogLineAndNoRetry) {
    set_http_limits_for_tests(6000, 2000);
    const nlohmann::json slow[] = {
        {{"route", "/token"}, {"delay_ms", 8000}, {"status", 200}, {"body", "{}"}},             // no head in time
        {{"route", "/token"}, {"stall_ms", 8000}, {"status", 200}, {"body", "{\"access"}},     // the body stalls
    };
    for (const auto& entry : slow) {
        SCOPED_TRACE(entry.dump());
        standin().reset();
        reset_connection_state_for_tests();
        seed_connection({}, unix_now());
        // The log is not cleared between the two rows, so each row counts from the lines already
        // there.
        const size_t before = log_lines().size();
        standin().script(entry);
        // Both rows are offline here, whether or not the head came in time. The tool client
        // differs: a stall after the head gives kAnswerTimedOut there.
        EXPECT_EQ(valid_access_token(base(), std::nullopt).error(), kOffline);
        auto lines = log_lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_THAT(lines.back(), StartsWith("orvane request failed: timeout"));
        EXPECT_EQ(standin().requests("/token").size(), 1u);
    }
}

TEST_F(TokenProviderTest, AnAnswerCutShortIsUnavailableWithoutTheAddress) {
    seed_connection({}, unix_now());
    // The head promises more body than comes before the connection closes.
    standin().script({{"route", "/token"}, {"stall_ms", 50}, {"status", 200}, {"body", "{\"access_token\""}});
    auto token = valid_access_token(base(), std::nullopt);
    ASSERT_FALSE(token.is_ok());
    EXPECT_THAT(token.error(), StartsWith("unavailable: "));
    EXPECT_THAT(token.error(), ::testing::Not(HasSubstr("127.0.0.1")));
    auto lines = log_lines();
    // One line and no retry: the connection was made and an answer had begun, unlike a connection
    // that could not be made at all.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], StartsWith("orvane request failed: answer"));
}

TEST_F(TokenProviderTest, ARenewalWithoutScopeStoresAnEmptyScope) {
    Conn c = seed_connection({{"scope", ""}}, unix_now());
    c.scope = "an older scope";
    // The older scope is put into the store before the provider first loads the connection. A
    // renewal that kept the previous scope when the answer names none would leave this text in
    // place.
    store.put(user(), conn_json(c));
    ASSERT_TRUE(valid_access_token(base(), std::nullopt).is_ok());
    EXPECT_EQ(stored()->scope, "");
}

TEST_F(TokenProviderTest, ThreeRefusedConnectionsLogTwoRetriesAndAreOffline) {
    TokenOutcome out = token_request("https://127.0.0.1:" + std::to_string(closed_port()), "grant_type=x");
    EXPECT_FALSE(out.is_ok());
    EXPECT_EQ(out.error(), kOffline);
    auto lines = log_lines();
    // Three attempts are made: the first two failures each log that a new connection is tried, the
    // third logs that the request failed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], StartsWith("orvane connection not made, trying a new one: connect"));
    EXPECT_THAT(lines[1], StartsWith("orvane connection not made, trying a new one: connect"));
    EXPECT_THAT(lines[2], StartsWith("orvane request failed: connect"));
    for (const auto& l : lines) EXPECT_THAT(l, ::testing::Not(HasSubstr("://")));
}

TEST_F(TokenProviderTest, AnUntrustedCertificateIsAConnectionFailure) {
    set_ca_file_for_tests("/dev/null/none");  // trusts nothing
    TokenOutcome out = token_request(base(), "grant_type=x");
    EXPECT_EQ(out.error(), kOffline);
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[2], StartsWith("orvane request failed: connect"));
    EXPECT_TRUE(standin().requests("/token").empty());
}

TEST_F(TokenProviderTest, AConnectTimeOutIsATimeOutAndNotRetried) {
    // A listener whose queue is full: the system drops further handshakes.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(fd, 0), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so connect returns at once even when its handshake is dropped. The sockets
        // stay open until the request is over, to keep the queue full.
        int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(c);
    }
    // Connecting may take 400 ms and the request 5 seconds, so it is the connect limit that runs
    // out.
    set_http_limits_for_tests(400, 5000);
    TokenOutcome out = token_request("https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), "grant_type=x");
    // Closed before the checks, so a failed ASSERT cannot return with the sockets still open.
    for (int c : fillers) close(c);
    close(fd);
    EXPECT_EQ(out.error(), kOffline);
    auto lines = log_lines();
    // A refused connection leaves three lines; a timed-out one leaves a single line, as waiting
    // again would multiply the delay for the caller.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], StartsWith("orvane request failed: timeout"));
}

TEST_F(TokenProviderTest, RevokeAgainstAnUnreachableServiceIsSilent) {
    Conn c{"cid", "a", 0, "r", ""};
    // The same refused port costs token_request three log lines; a revocation leaves none, and the
    // caller gets no error to handle.
    revoke_token("https://127.0.0.1:" + std::to_string(closed_port()), c);
    EXPECT_TRUE(log_lines().empty());
}
