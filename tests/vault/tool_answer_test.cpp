// How the tool client takes a body: an event stream up to the answer (a
// server may keep it open after), and no answer beyond the ceiling.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/vault_fixture.h"
#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/tool_client.h"

using namespace pf::vault;
using pf::test::VaultTest;
using ::testing::StartsWith;

namespace {

class ToolAnswerTest : public VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        seed_connection();
    }
    void TearDown() override {
        set_answer_cap_for_tests(kMaxAnswerBytes);
        VaultTest::TearDown();
    }
    std::string outcome_text(const pf::Outcome<Json>& o) { return o.is_ok() ? o.value().dump() : "fault " + o.error(); }
    pf::Outcome<Json> call() { return call_tool(standin().base(), "get_connection", Json::object()); }
    void script(Json entry) {
        entry["route"] = "/mcp";
        standin().script(entry);
    }
    // The structured content of a tool answer sent as one JSON message or as
    // one data line of an event stream; null when the call failed.
    Json structured_content(const std::string& answer, const std::string& type) {
        const std::string body = type == "application/json" ? answer : "data: " + answer + "\n\n";
        script({{"status", 200}, {"content_type", type}, {"body", body}});
        const auto got = call();
        EXPECT_TRUE(got.is_ok()) << got.error();
        return got.is_ok() ? got.value()["structuredContent"] : Json();
    }
    static constexpr const char* kAnswerTypes[] = {"application/json", "text/event-stream"};
};

TEST_F(ToolAnswerTest, AStreamKeptOpenAfterItsAnswerGivesTheAnswer) {
    // The answer arrives at once, then the stream stays open far beyond the
    // request's time limit.
    set_http_limits_for_tests(6000, 1500);
    script({{"status", 200},
            {"content_type", "text/event-stream"},
            {"body",
             "event: message\ndata: {\"jsonrpc\":\"2.0\",\"method\":\"notifications/progress\"}\n\n"
             "data: {\"jsonrpc\":\"2.0\",\"id\":{id},\"result\":{\"ok\":true}}\n\n"},
            {"stall_ms", 5000}});
    EXPECT_EQ(outcome_text(call()), "{\"ok\":true}");
    // Without its answer, a stream left open still runs out of time; the
    // service answered, so it is not out of reach.
    script({{"status", 200},
            {"content_type", "text/event-stream"},
            {"body", "data: {\"jsonrpc\":\"2.0\",\"id\":999999,\"result\":{}}\n\n"},
            {"stall_ms", 5000}});
    EXPECT_EQ(outcome_text(call()), "fault " + std::string(kAnswerTimedOut));
}

TEST_F(ToolAnswerTest, AnAnnouncedAnswerOverTheCeilingIsUnavailable) {
    set_answer_cap_for_tests(64 * 1024);
    const std::string big = "{\"id\":{id},\"result\":\"" + std::string(100 * 1024, 'x') + "\"}";
    for (const char* type : {"application/json", "text/event-stream"}) {
        SCOPED_TRACE(type);
        const std::string body = std::string(type) == "application/json" ? big : "data: " + big + "\n";
        script({{"status", 200}, {"content_type", type}, {"body", body}});
        EXPECT_EQ(outcome_text(call()), "fault unavailable: " + std::string(kAnswerTooLarge));
    }
    // Just under the ceiling is an answer like any other.
    script({{"status", 200}, {"body", "{\"id\":{id},\"result\":\"" + std::string(60 * 1024, 'x') + "\"}"}});
    EXPECT_EQ(call().value().get<std::string>().size(), 60u * 1024);
}

TEST_F(ToolAnswerTest, ALoneSurrogateInOneEventsTextKeepsTheWholeAnswer) {
    // One visitor's search cut inside a surrogate pair: that text reads with
    // U+FFFD, every other event and the cursor arrive as sent.
    const std::string events =
        R"({"events":[{"text":"before"},{"text":"half \ud83d"},{"text":"\udc00 tail"},{"text":"whole \ud83d\ude00"}],"cursor":"c-9"})";
    const std::string answer = "{\"jsonrpc\":\"2.0\",\"id\":{id},\"result\":{\"structuredContent\":" + events + "}}";
    for (const char* type : kAnswerTypes) {
        SCOPED_TRACE(type);
        Json page = structured_content(answer, type);
        ASSERT_EQ(page["events"].size(), 4u);
        EXPECT_EQ(page["events"][0]["text"], "before");
        EXPECT_EQ(page["events"][1]["text"], "half \xEF\xBF\xBD");
        EXPECT_EQ(page["events"][2]["text"], "\xEF\xBF\xBD tail");
        EXPECT_EQ(page["events"][3]["text"], "whole \xF0\x9F\x98\x80");
        EXPECT_EQ(page["cursor"], "c-9");
    }
}

TEST_F(ToolAnswerTest, ANumberBeyondADoubleInOneEventKeepsTheWholeAnswer) {
    // One event's amount is a number no double holds: that field arrives
    // as null, every other event and the cursor as sent.
    const std::string digits400 = "9" + std::string(399, '0');
    struct Case {
        const char* name;
        std::string number;
    };
    const Case cases[] = {{"1e400", "1e400"}, {"-1e400", "-1e400"}, {"a 400-digit integer", digits400}};
    for (const auto& c : cases) {
        const std::string events = R"({"events":[{"id":"e1","amount":12.5},{"id":"e2","amount":)" + c.number +
                                   R"(,"order":{"id":"o-2","amount":)" + c.number +
                                   R"(}},{"id":"e3","percent":40}],"cursor":"c-9","more":false})";
        const std::string answer = "{\"jsonrpc\":\"2.0\",\"id\":{id},\"result\":{\"structuredContent\":" + events + "}}";
        for (const char* type : kAnswerTypes) {
            SCOPED_TRACE(std::string(c.name) + ", " + type);
            Json page = structured_content(answer, type);
            ASSERT_EQ(page["events"].size(), 3u);
            EXPECT_EQ(page["events"][0]["amount"], 12.5);
            EXPECT_EQ(page["events"][1]["id"], "e2");
            EXPECT_TRUE(page["events"][1]["amount"].is_null());
            EXPECT_TRUE(page["events"][1]["order"]["amount"].is_null());
            EXPECT_EQ(page["events"][1]["order"]["id"], "o-2");
            EXPECT_EQ(page["events"][2]["percent"], 40);
            EXPECT_EQ(page["cursor"], "c-9");
        }
    }
    // A document that is broken besides is still unreadable.
    script({{"status", 200}, {"body", "{\"id\":{id},\"result\":{\"amount\":1e400,}}"}});
    EXPECT_EQ(outcome_text(call()), "fault unavailable: Orvane's answer could not be read (200)");
}

// A host whose answer never ends and announces no size: only the ceiling
// can end it, and it does so long before the time limit; or, when it only
// keeps the stream alive, the time limit.
class EndlessAnswer : public ToolAnswerTest {
protected:
    void SetUp() override {
        ToolAnswerTest::SetUp();
        const auto certs = std::filesystem::path(standin().ca_file()).parent_path();
        ready_ = (certs / ("endless-" + std::to_string(::getpid()) + ".json")).string();
        child_ = pf::test::start_child(
            {"python3", std::string(PF_SOURCE_DIR) + "/tests/vault/support/endless_answer.py", certs.string(), ready_},
            ready_, "the endless host");
        base_ = "https://127.0.0.1:" + std::to_string(child_.ready["port"].get<int>());
    }
    void TearDown() override {
        pf::test::stop_child(child_.pid);
        std::filesystem::remove(ready_);
        ToolAnswerTest::TearDown();
    }
    pf::test::Child child_;
    std::string ready_, base_;
};

TEST_F(EndlessAnswer, EndsUnavailableAtTheCeilingWithoutHoldingIt) {
    set_http_limits_for_tests(6000, 60000);
    set_answer_cap_for_tests(4u << 20);
    for (const char* kind : {"/stream", "/json"}) {
        SCOPED_TRACE(kind);
        const size_t before = log_lines().size();
        const ToolOutcome out = send_tool_call(base_ + kind, "access", "get_connection", Json::object());
        EXPECT_FALSE(out.is_ok());
        EXPECT_EQ(out.error(), "unavailable: " + std::string(kAnswerTooLarge));
        auto lines = log_lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_THAT(lines.back(), StartsWith("orvane request failed: answer"));
    }
}

TEST_F(EndlessAnswer, AStreamThatPingsPastTheTimeLimitIsATimeout) {
    // The service answered and keeps the stream alive, but its answer never
    // comes: the time limit ends it, and it is no unreachable service.
    set_http_limits_for_tests(6000, 1500);
    const size_t before = log_lines().size();
    const ToolOutcome out = send_tool_call(base_ + "/pings", "access", "get_connection", Json::object());
    EXPECT_FALSE(out.is_ok());
    EXPECT_EQ(out.error(), kAnswerTimedOut);
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_THAT(lines.back(), StartsWith("orvane request failed: timeout"));
}

}  // namespace
