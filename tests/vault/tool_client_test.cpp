// The tools/call client against the stand-in: framing, statuses, ids and the
// renew-once rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/vault_fixture.h"
#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/tool_client.h"

using namespace pf::vault;
using pf::test::VaultTest;
using ::testing::StartsWith;

namespace {

// Encodes bytes as padded base64, so that a script entry can carry a body that is not valid UTF-8,
// which a JSON string cannot. Whole groups of three bytes become four letters, and one or two
// bytes left over are filled up with "=". An empty input gives an empty string.
std::string b64(const std::string& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte such as 0xFF would otherwise widen to a
        // negative number and set the bits of its neighbours.
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
    }
    if (bytes.size() - i == 1) {
        // For the single byte "a", 0x61, v is 0x610000: its top six bits are 24 and the next six
        // 16, which gives "YQ==".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (bytes.size() - i == 2) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += "=";
    }
    return out;
}

std::string outcome_text(const pf::Outcome<Json>& o) { return o.is_ok() ? o.value().dump() : "fault " + o.error(); }

}  // namespace

class ToolClientTest : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        conn = seed_connection();
    }
    pf::Outcome<Json> call(const std::string& tool = "get_connection", const Json& args = Json::object()) {
        return call_tool(standin().base(), tool, args);
    }
    void script(Json entry) {
        entry["route"] = "/mcp";
        standin().script(entry);
    }
    Conn conn;
};

TEST_F(ToolClientTest, SendsOneJsonRpcRequestWithTheHeaders) {
    // The id counter runs on from test to test in one process, so the expected id is asked for
    // instead of assumed. Looking does not use it up: after one call the counter stands at id + 1.
    const auto id = peek_rpc_id();
    auto r = call("get_visitor_activity", Json{{"since_minutes", 5}, {"limit", 500}});
    ASSERT_TRUE(r.is_ok()) << r.error();
    EXPECT_TRUE(r.value()["structuredContent"].contains("events"));
    EXPECT_EQ(r.value()["_meta"]["orvane/usage"]["limit"], 1000);
    auto sent = standin().requests("/mcp");
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as exact text. JSON objects keep their keys sorted, which is why limit
    // goes out before since_minutes although the call names them the other way round.
    EXPECT_EQ(sent[0]["body"], "{\"id\":" + std::to_string(id) +
                                   ",\"jsonrpc\":\"2.0\",\"method\":\"tools/call\",\"params\":{\"arguments\":"
                                   "{\"limit\":500,\"since_minutes\":5},\"name\":\"get_visitor_activity\"}}");
    const auto& h = sent[0]["headers"];
    EXPECT_EQ(h["authorization"], "Bearer " + conn.access);
    EXPECT_EQ(h["accept"], "application/json, text/event-stream");
    EXPECT_EQ(h["mcp-protocol-version"], "2025-06-18");
    EXPECT_EQ(h["content-type"], "application/json");
    EXPECT_EQ(h["user-agent"], "Pennyfold/0.2.0-beta.4");
    EXPECT_EQ(peek_rpc_id(), id + 1);
}

TEST_F(ToolClientTest, OneJsonMessageAndAnEventStreamGiveTheSameResult) {
    standin().config({{"answer", "json"}});
    auto json = call();
    standin().config({{"answer", "sse"}});
    auto sse = call();
    ASSERT_TRUE(json.is_ok()) << json.error();
    ASSERT_TRUE(sse.is_ok()) << sse.error();
    EXPECT_EQ(json.value()["structuredContent"], sse.value()["structuredContent"]);
}

TEST_F(ToolClientTest, EventStreamTable) {
    // The {id} mark stands for the id of the request being answered, which the test cannot know
    // when it writes the table.
    const std::string match = "{\"jsonrpc\":\"2.0\",\"id\":{id},\"result\":{\"n\":1}}";
    struct Case { const char* name; std::vector<std::string> lines; std::string content_type; std::string want; };
    // A stream is searched for a message with the call's own id. In the first row the notification
    // and the result under 999999 are passed over, and n is 1, not 2. The field name and the
    // content type are matched with their letter case, and 1.0 is not taken for the integer 1.
    // When no message matches, the answer counts as unreadable instead of falling back to the
    // nearest one.
    const Case cases[] = {
        {"notification, another id, then the match",
         {"event: message\n", "data: {\"jsonrpc\":\"2.0\",\"method\":\"notifications/message\",\"params\":{}}\n", "\n",
          "data: {\"jsonrpc\":\"2.0\",\"id\":999999,\"result\":{\"n\":2}}\n\n", "data: " + match + "\n\n"},
         "text/event-stream", "{\"n\":1}"},
        {"data: without a blank", {"data:" + match + "\n"}, "text/event-stream", "{\"n\":1}"},
        {"Data: is skipped", {"Data: " + match + "\n"}, "text/event-stream",
         "fault unavailable: Orvane's answer could not be read (200)"},
        {"last line without a line feed", {"id: 1\n", "data: " + match}, "text/event-stream; charset=utf-8", "{\"n\":1}"},
        {"an id written 1.0 does not match",
         {"data: {\"jsonrpc\":\"2.0\",\"id\":{id}.0,\"result\":{\"n\":1}}\n"}, "text/event-stream",
         "fault unavailable: Orvane's answer could not be read (200)"},
        {"other letter case is read as one JSON message", {"data: " + match + "\n"}, "Text/Event-Stream",
         "fault unavailable: Orvane's answer could not be read (200)"},
        {"an error in the stream", {"data: {\"id\":{id},\"error\":{\"code\":1,\"message\":\"no such store\"}}\n"},
         "text/event-stream", "fault failed: no such store"},
    };
    for (const auto& c : cases) {
        script({{"status", 200}, {"content_type", c.content_type}, {"lines", c.lines}});
        auto r = call();
        EXPECT_EQ(outcome_text(r), c.want) << c.name;
    }
}

TEST_F(ToolClientTest, OneJsonMessageTable) {
    struct Case { int status; std::string body; std::string content_type; std::string want; };
    // Unlike a stream, a single JSON message is not checked for its id: 424242 is accepted. An
    // error key decides the outcome even when it is null or stands beside a result, and an error
    // without a message gets a general text. Valid JSON with neither key, such as 42 or an array,
    // gives null. The statuses 400, 404 and 499 still have their bodies read.
    const Case cases[] = {
        {200, R"({"jsonrpc":"2.0","id":424242,"result":{"n":3}})", "application/json", R"({"n":3})"},
        {200, R"([{"id":{id},"result":{}}])", "application/json", "null"},
        {200, "42", "application/json", "null"},
        {200, R"({"id":{id}})", "application/json", "null"},
        {200, "<html><body>hello</body></html>", "text/html", "fault unavailable: Orvane's answer could not be read (200)"},
        {200, "", "application/json", "fault unavailable: Orvane's answer could not be read (200)"},
        {400, R"({"id":{id},"error":{"code":-32602,"message":"bad arguments"}})", "application/json", "fault failed: bad arguments"},
        {404, R"({"id":{id},"error":{"code":-32601}})", "application/json", "fault failed: Orvane refused the call"},
        {200, R"({"id":{id},"error":null,"result":{"n":1}})", "application/json", "fault failed: Orvane refused the call"},
        {200, R"({"id":{id},"result":{"n":1},"error":{"message":"error wins"}})", "application/json", "fault failed: error wins"},
        {499, R"({"id":{id},"error":{"message":"read anyway"}})", "application/json", "fault failed: read anyway"},
        {302, "", "", "fault unavailable: Orvane's answer could not be read (302)"},
    };
    for (const auto& c : cases) {
        Json entry = {{"status", c.status}, {"body", c.body}, {"content_type", c.content_type}};
        if (c.status == 302) entry["headers"] = {{"location", standin().base() + "/elsewhere"}};
        script(entry);
        EXPECT_EQ(outcome_text(call()), c.want) << c.status << " " << c.body;
    }
    // Checked once for the whole table: the 302 row's location must not have been followed.
    EXPECT_TRUE(standin().requests("/elsewhere").empty());
}

TEST_F(ToolClientTest, InvalidUtf8IsReplacedBeforeReading) {
    // The literal is split after \xFF because the b is a hex digit too and would be read as part
    // of the escape. The id need not match, since this is a single message.
    script({{"status", 200}, {"body_b64", b64("{\"id\":1,\"result\":{\"t\":\"a\xFF" "b\"}}")}});
    auto r = call();
    ASSERT_TRUE(r.is_ok()) << r.error();
    // The one bad byte becomes U+FFFD, the bytes EF BF BD, and the letters on both sides stay.
    EXPECT_EQ(r.value()["t"], "a\xEF\xBF\xBD" "b");
}

TEST_F(ToolClientTest, StatusesThatEndTheCallWithoutReadingTheBody) {
    // The limit of 5 seconds is under the 15 second stall, so a client that waited for the body
    // would report a timeout instead of the outcome in the table.
    set_http_limits_for_tests(6000, 5000);
    struct Case { int status; std::string want; };
    const Case cases[] = {
        {429, kBusy}, {403, kUnavailableNow}, {421, kUnavailableNow}, {500, kUnavailableNow}, {503, kUnavailableNow},
    };
    for (const auto& c : cases) {
        // The body stalls: reading it would run into the time limit.
        script({{"status", c.status}, {"body", "{\"id\":1,"}, {"stall_ms", 15000}});
        EXPECT_EQ(outcome_text(call()), "fault " + c.want) << c.status;
    }
    // The service did answer, so none of these statuses is logged as a failed request; a timeout
    // while reading would have left a line.
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(ToolClientTest, RunningOutOfTimeIsOfflineBeforeTheAnswerAndATimeoutAfterItsHead) {
    set_http_limits_for_tests(6000, 700);
    struct Case {
        const char* name;
        Json entry;
        std::string want;
    };
    // The outcome depends on whether the head arrived. delay_ms holds back the head, so the
    // service looks out of reach; stall_ms lets the head and some body through first, so it was
    // reached but did not finish. The ": ping" line is a comment in an event stream and does not
    // count as an answer.
    const Case cases[] = {
        {"no head in time", {{"status", 200}, {"body", "{}"}, {"delay_ms", 3000}}, kOffline},
        {"a body that stalls", {{"status", 200}, {"body", "{\"id\":1,"}, {"stall_ms", 3000}}, kAnswerTimedOut},
        {"a stream that stalls before its answer",
         {{"status", 200}, {"content_type", "text/event-stream"}, {"body", ": ping\n\n"}, {"stall_ms", 3000}},
         kAnswerTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines from earlier rows are still in the log, so each row looks for exactly one more.
        const size_t before = log_lines().size();
        script(c.entry);
        EXPECT_EQ(outcome_text(call()), "fault " + c.want);
        auto lines = log_lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_THAT(lines.back(), StartsWith("orvane request failed: timeout"));
    }
}

TEST_F(ToolClientTest, AClosedConnectionWithoutAnswerIsOffline) {
    script({{"close", true}});
    EXPECT_EQ(outcome_text(call()), "fault " + std::string(kOffline));
    auto lines = log_lines();
    // The connection was made, so there is no retry: the request may already have reached the
    // service, and sending it again could run the tool twice.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], StartsWith("orvane request failed: request"));
}

TEST_F(ToolClientTest, ARefusedTokenIsRenewedOnceWithTheNextId) {
    script({{"status", 401}, {"body", "{\"error\":\"invalid_token\"}"}});
    const auto id = peek_rpc_id();
    auto r = call();
    ASSERT_TRUE(r.is_ok()) << r.error();
    auto sent = standin().requests("/mcp");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_THAT(std::string(sent[0]["body"]), StartsWith("{\"id\":" + std::to_string(id) + ","));
    // The repeated call is a new request with the next id, so its answer cannot be confused with
    // one to the refused call.
    EXPECT_THAT(std::string(sent[1]["body"]), StartsWith("{\"id\":" + std::to_string(id + 1) + ","));
    EXPECT_EQ(sent[0]["headers"]["authorization"], "Bearer " + conn.access);
    EXPECT_NE(sent[1]["headers"]["authorization"], "Bearer " + conn.access);
    EXPECT_EQ(standin().requests("/token").size(), 1u);
    // substr(7) drops "Bearer ", which is seven characters, leaving the token that was sent. It
    // must be the one in the store, so the renewal was saved as well as used.
    EXPECT_EQ(stored()->access, std::string(sent[1]["headers"]["authorization"]).substr(7));
}

TEST_F(ToolClientTest, AnAccessTokenTheServiceExpiredIsRenewed) {
    // The token ends on the service's side while the stored expiry is still an hour away. The
    // client cannot tell until the call is refused, hence two tool requests and one renewal.
    standin().control("expire_access", {{"token", conn.access}});
    auto r = call();
    ASSERT_TRUE(r.is_ok()) << r.error();
    EXPECT_EQ(standin().requests("/mcp").size(), 2u);
    EXPECT_EQ(standin().requests("/token").size(), 1u);
}

TEST_F(ToolClientTest, TwoRefusalsInARow) {
    // Two refusals cover the first call and its repeat with the renewed token. The client then
    // gives up with an error of its own instead of renewing again.
    script({{"status", 401}, {"times", 2}});
    EXPECT_EQ(outcome_text(call()), "fault " + std::string(kRenewedRefused));
    EXPECT_EQ(standin().requests("/mcp").size(), 2u);
}

TEST_F(ToolClientTest, ARenewalRejectedAfterARefusalDisconnects) {
    script({{"status", 401}});
    // The 401 makes the client renew, and invalid_grant under 400 is one of the answers that end a
    // connection.
    standin().script({{"route", "/token"}, {"status", 400}, {"body", "{\"error\":\"invalid_grant\"}"}});
    EXPECT_EQ(outcome_text(call()), "fault " + std::string(kDisconnected));
    EXPECT_FALSE(store.get(user()));
    // With no new token there is nothing to repeat the call with, so the refused request stays the
    // only one.
    EXPECT_EQ(standin().requests("/mcp").size(), 1u);
}

TEST_F(ToolClientTest, ThreeFailedConnectionsGiveTwoRetryLinesAndKeepTheId) {
    // Port 1 on loopback refuses at once.
    const auto id = peek_rpc_id();
    // Calls the sending step directly with a made-up token, so no stored connection or renewal is
    // involved and the log holds connection lines alone.
    ToolOutcome out = send_tool_call("https://127.0.0.1:1", "token", "get_connection", Json::object());
    EXPECT_FALSE(out.is_ok());
    EXPECT_EQ(out.error(), kOffline);
    EXPECT_EQ(peek_rpc_id(), id + 1);  // one id for all three attempts
    auto lines = log_lines();
    // Two lines announce a new try and the third reports the failure, as for a token request to a
    // refused port.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], StartsWith("orvane connection not made, trying a new one: connect ("));
    EXPECT_THAT(lines[1], StartsWith("orvane connection not made, trying a new one: connect ("));
    EXPECT_THAT(lines[2], StartsWith("orvane request failed: connect ("));
}
