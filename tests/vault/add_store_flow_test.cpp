// Adding a store against the stand-in, with the test browser on PATH.
#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/loopback_flow.h"
#include "support/loopback_client.h"
#include "vault/add_store.h"
#include "vault/commands.h"
#include "vault/loopback_wait.h"

namespace pf::vault {
namespace {

using testing::get_request;
using testing::http_exchange;
using testing::loopback_port;
using testing::status_line;

// Log lines are matched by how they begin, so this one stops before the result and counts every
// outcome that came back.
constexpr const char* kCameBack = "orvane add_store came back: ";
constexpr const char* kClosed = "orvane add_store return address closed: cancelled, replaced or timed out";
constexpr const char* kRefused = "orvane add_store return refused: state or issuer did not match";
constexpr const char* kNoReturn = "orvane add_store has no return address yet: the link ends on Orvane's page";

// Counts the listeners a test starts, so that TearDown can wait for their last log lines before
// the base fixture is taken down.
class AddStoreFlow : public testing::LoopbackFlowTest {
protected:
    void SetUp() override {
        LoopbackFlowTest::SetUp();
        seed_connection();
    }
    // The cancel makes a listener that still waits write its closing line, which wait_quiet then
    // looks for. Both come before the base TearDown, so that no listener is still ending while the
    // fixture goes.
    void TearDown() override {
        orvane_add_cancel();
        wait_quiet();
        LoopbackFlowTest::TearDown();
    }

    // The arguments of the n-th add_store call the service received.
    Json add_store_args(std::size_t n) {
        std::vector<Json> calls;
        for (const auto& r : standin().requests("/mcp")) {
            const Json body = Json::parse(r["body"].get<std::string>());
            if (body["params"]["name"] == "add_store") calls.push_back(body["params"]["arguments"]);
        }
        // Null stands for a call that was never received, so a comparison with Json() shows that
        // nothing more was sent.
        return n < calls.size() ? calls[n] : Json();
    }

    std::size_t count(const std::string& line) {
        const auto lines = log_lines();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(line, 0) == 0;
        }));
    }

    // Waits (bounded) until `n` lines begin with `line`.
    bool wait_log(const std::string& line, std::size_t n = 1) {
        // 2000 rounds of 10 ms give up after about 20 seconds; the false result then fails the
        // caller's assertion.
        for (int i = 0; i < 2000; ++i) {
            if (count(line) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Every listener started by the test has written its last line.
    void wait_quiet() {
        // A listener ends with one of two lines, so their sum is compared with started. The wait
        // gives up after about 20 seconds without failing the test.
        const auto ends = [&] { return count(kCameBack) + count(kClosed); };
        for (int i = 0; i < 2000 && ends() < started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    Outcome<Json> add(const std::optional<std::string>& store = std::nullopt) {
        // The attempt id tells whether a new listener was left waiting. A refused handle leaves
        // the id as it was, so started stays the same and wait_quiet does not wait for a line that
        // never comes.
        const auto before = current_add_store_attempt();
        auto got = orvane_add_store(store, nullptr);
        if (current_add_store_attempt() != before) ++started;
        return got;
    }

    // Gives an empty string when the result carries no structuredContent or no link in it, so
    // tests can check for emptiness.
    static std::string add_store_url(const Json& result) {
        if (!result.is_object() || !result.contains("structuredContent")) return "";
        return result["structuredContent"].value("add_store_url", "");
    }

    std::size_t started = 0;
};

TEST_F(AddStoreFlow, AddedStoreComesBackToTheMainWindow) {
    standin().config({{"link_result", "added"}, {"link_store", "new-shop"}});
    const auto got = add();
    ASSERT_TRUE(got.is_ok()) << got.error();
    const std::string url = add_store_url(got.value());
    ASSERT_FALSE(url.empty()) << got.value().dump();

    const Json args = add_store_args(0);
    EXPECT_FALSE(args.contains("store"));
    const std::string return_to = args["return_to"];
    // The port is not known beforehand, so it is read from return_to and the whole address is
    // rebuilt around it. Nothing but the loopback host, the port and /added may be in there.
    const int port = loopback_port(return_to);
    EXPECT_EQ(return_to, "http://127.0.0.1:" + std::to_string(port) + "/added");
    const std::string state = args["return_state"];
    // These characters need no escaping in a query, so the requests below can append the state as
    // it is.
    EXPECT_EQ(state.size(), 32u);
    EXPECT_EQ(state.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);

    // Requests that are not the return: 404, the wait goes on.
    EXPECT_EQ(status_line(*http_exchange(port, get_request("/favicon.ico"))), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(count(kRefused), 0u);
    EXPECT_EQ(status_line(*http_exchange(port, get_request("/added?state=wrong&result=added"))),
              "HTTP/1.1 404 Not Found");
    // The state is right here but no result is given, which is refused as well; with the wrong
    // state before it that makes two.
    EXPECT_EQ(status_line(*http_exchange(port, get_request("/added?state=" + state))), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(count(kRefused), 2u);
    // "/added" named only further down the head (a header line) is refused
    // as a return all the same.
    EXPECT_EQ(status_line(*http_exchange(port, "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\nReferer: http://127.0.0.1/added\r\n\r\n")),
              "HTTP/1.1 404 Not Found");
    EXPECT_EQ(count(kRefused), 3u);

    // The refusals have not used up the listener: the return that follows from this link still
    // reaches the same address.
    EXPECT_TRUE(orvane_open_link(url).is_ok());
    ASSERT_TRUE(recorder->wait_events(1));
    const auto events = recorder->events();
    EXPECT_EQ(events[0].name, "orvane-store-added");
    EXPECT_EQ(events[0].window, "main");  // the small window does not hear it
    EXPECT_EQ(events[0].payload, Json::parse(R"({"result":"added","store":"new-shop"})"));
    EXPECT_EQ(recorder->shown(), 1);
    // The event can arrive before the log line is written, so the line is waited for before it is
    // counted.
    ASSERT_TRUE(wait_log(kCameBack));
    EXPECT_EQ(count("orvane add_store came back: added (store named; state and issuer checked)"), 1u);
    EXPECT_EQ(current_add_store_attempt(), std::nullopt);

    browser->wait_visits(1);
    EXPECT_EQ(browser->page(1).find("<h1>new-shop is added</h1>") != std::string::npos, true);
    // Even the right state and result get no answer now, since the listener closes after an
    // accepted return.
    EXPECT_FALSE(http_exchange(port, get_request("/added?state=" + state + "&result=added")).has_value());
}

TEST_F(AddStoreFlow, ResultsAndStoresAsTheyComeBack) {
    struct Case { const char* result; const char* store; Json payload; const char* heading; };
    // An empty link_store comes back as a null store under the general heading. A result outside
    // the known set, surprise, is turned into error, and both error and declined show Not added.
    const Case cases[] = {
        {"already", "old-shop", Json::parse(R"({"result":"already","store":"old-shop"})"), "old-shop is already connected"},
        {"home", "", Json::parse(R"({"result":"home","store":null})"), "That store is already connected"},
        {"surprise", "x", Json::parse(R"({"result":"error","store":null})"), "Not added"},
        {"declined", "x", Json::parse(R"({"result":"declined","store":null})"), "Not added"},
    };
    // The recorder and the browser keep their totals over the loop, so the third case waits for
    // event 3 and visit 3 and reads events()[2].
    std::size_t n = 0;
    for (const auto& c : cases) {
        standin().config({{"link_result", c.result}, {"link_store", c.store}});
        const auto got = add();
        ASSERT_TRUE(got.is_ok()) << got.error();
        ASSERT_TRUE(orvane_open_link(add_store_url(got.value())).is_ok());
        ++n;
        ASSERT_TRUE(recorder->wait_events(n)) << c.result;
        EXPECT_EQ(recorder->events()[n - 1].payload, c.payload) << c.result;
        browser->wait_visits(n);
        EXPECT_NE(browser->page(n).find(std::string("<h1>") + c.heading + "</h1>"), std::string::npos) << c.result;
    }
}

TEST_F(AddStoreFlow, SecondAttemptReplacesTheFirst) {
    const auto first = add();
    ASSERT_TRUE(first.is_ok());
    const int first_port = loopback_port(add_store_args(0)["return_to"]);
    const auto first_id = current_add_store_attempt();
    ASSERT_TRUE(first_id);

    const auto second = add();
    ASSERT_TRUE(second.is_ok());
    ASSERT_TRUE(wait_log(kClosed));  // the first listener ended
    const auto second_id = current_add_store_attempt();
    ASSERT_TRUE(second_id);
    EXPECT_GT(*second_id, *first_id);  // the ending listener left the newer attempt alone
    EXPECT_FALSE(http_exchange(first_port, get_request("/added")).has_value());

    ASSERT_TRUE(orvane_open_link(add_store_url(second.value())).is_ok());
    ASSERT_TRUE(recorder->wait_events(1));
    EXPECT_EQ(recorder->events().size(), 1u);
}

TEST_F(AddStoreFlow, CancelAndTimeoutCloseTheReturnAddress) {
    EXPECT_TRUE(orvane_add_cancel().is_ok());  // nothing waiting: nothing logged
    EXPECT_EQ(count(kClosed), 0u);

    ASSERT_TRUE(add().is_ok());
    const int port = loopback_port(add_store_args(0)["return_to"]);
    const auto cancelled = orvane_add_cancel();
    ASSERT_TRUE(cancelled.is_ok());
    EXPECT_TRUE(cancelled.value().is_null());
    ASSERT_TRUE(wait_log(kClosed));
    EXPECT_EQ(current_add_store_attempt(), std::nullopt);
    EXPECT_FALSE(http_exchange(port, get_request("/added")).has_value());

    // The limit is lowered after the cancelled attempt, so that one was ended by the cancel and
    // the next one ends by running out its 200 ms.
    loopback::ReturnLimits limits;
    limits.add_store = std::chrono::milliseconds(200);
    loopback::set_return_limits_for_tests(limits);
    ASSERT_TRUE(add().is_ok());
    // The cancelled attempt has already logged this line once, so the timeout shows as the second.
    ASSERT_TRUE(wait_log(kClosed, 2));
    EXPECT_EQ(current_add_store_attempt(), std::nullopt);
    EXPECT_TRUE(recorder->events().empty());
}

TEST_F(AddStoreFlow, BadHandleIsRefusedAndTheWaitingAttemptStays) {
    ASSERT_TRUE(add().is_ok());
    const auto waiting = current_add_store_attempt();
    // One handle is empty, one has a capital and one is 101 bytes long, just over the limit of
    // 100.
    for (const std::string& bad : {std::string(), std::string("Shop"), std::string(101, 'a')}) {
        const auto got = add(bad);
        ASSERT_FALSE(got.is_ok());
        EXPECT_EQ(got.error(), "failed: not a store handle");
    }
    // The handle is checked before a waiting attempt is replaced, so a refused one leaves the
    // earlier return address open.
    EXPECT_EQ(current_add_store_attempt(), waiting);
    EXPECT_EQ(add_store_args(1), Json());  // nothing more was sent
}

TEST_F(AddStoreFlow, UnknownReturnKeysAreDroppedOnARetry) {
    // As a tool error result, and as a JSON-RPC error (a FaultText).
    const char* refusals[] = {
        R"({"jsonrpc":"2.0","id":{id},"result":{"isError":true,"content":[)"
        R"({"type":"text","text":"invalid arguments"},)"
        R"({"type":"text","text":"Unrecognized keys: \"return_to\", \"return_state\""}]}})",
        R"({"jsonrpc":"2.0","id":{id},"error":{"code":-32602,)"
        R"("message":"Invalid params: unrecognized key(s) in object: 'return_state'"}})",
    };
    // Each pass sends two calls, the refused one and its retry: calls 0 and 1 for the first
    // refusal, 2 and 3 for the second. The log line count grows by one per pass.
    std::size_t calls = 0, retries = 0;
    for (const char* refusal : refusals) {
        standin().script({{"route", "/mcp"}, {"body", refusal}});
        const auto got = add(std::string("spring-garden"));
        ASSERT_TRUE(got.is_ok()) << got.error();
        EXPECT_FALSE(add_store_url(got.value()).empty());  // the retry's answer
        EXPECT_EQ(count(kNoReturn), ++retries);
        const Json first = add_store_args(calls++);
        EXPECT_TRUE(first.contains("return_state"));
        EXPECT_EQ(add_store_args(calls++), Json::parse(R"({"store":"spring-garden"})"));
        EXPECT_EQ(current_add_store_attempt(), std::nullopt);
        // The retry did not name this address to the service, so its listener is closed and no
        // attempt is left waiting.
        EXPECT_FALSE(http_exchange(loopback_port(first.value("return_to", "")), get_request("/added")));
    }
}

TEST_F(AddStoreFlow, OtherErrorsAreAnsweredUnchangedWithoutAListener) {
    // The refused key here is store, not one of the return keys, so leaving those out would not
    // help: the answer is passed on and no second call is made.
    const char* body = R"({"jsonrpc":"2.0","id":{id},"result":{"isError":true,"content":[)"
                       R"({"type":"text","text":"Unrecognized key: \"store\""}]}})";
    standin().script({{"route", "/mcp"}, {"body", body}});
    const auto got = add(std::string("spring-garden"));
    ASSERT_TRUE(got.is_ok());
    EXPECT_EQ(got.value()["isError"], true);
    EXPECT_EQ(count(kNoReturn), 0u);
    EXPECT_EQ(current_add_store_attempt(), std::nullopt);
    const Json args = add_store_args(0);
    EXPECT_EQ(args["store"], "spring-garden");
    EXPECT_TRUE(args.contains("return_to") && args.contains("return_state"));
    EXPECT_EQ(add_store_args(1), Json());
}

TEST_F(AddStoreFlow, OpenLinkRefusesAnythingButTheLinkPage) {
    browser->set_mode("ignore");
    const std::string base = standin().base();
    for (const std::string& bad : {base + "/link?t=", base + "/link/?t=1", base + "/LINK?t=1", base + "/link?t=1#x",
                                  "https://user@" + base.substr(8) + "/link?t=1", "http://" + base.substr(8) + "/link?t=1",
                                  std::string("https://evil.test/link?t=1")}) {
        const auto got = orvane_open_link(bad);
        ASSERT_FALSE(got.is_ok()) << bad;
        EXPECT_EQ(got.error(), "not-allowed: only Orvane's own link page can be opened") << bad;
    }
    const auto opened = orvane_open_link(base + "/link?a=1&t=abc");
    ASSERT_TRUE(opened.is_ok()) << opened.error();
    EXPECT_TRUE(opened.value().is_null());
    EXPECT_EQ(browser->wait_opened(1), std::vector<std::string>{base + "/link?a=1&t=abc"});
    // The check passes on the parsed form; opening wants "https://" as written.
    const auto upper = orvane_open_link("HTTPS://" + base.substr(8) + "/link?t=1");
    ASSERT_FALSE(upper.is_ok());
    EXPECT_EQ(upper.error(), "only https addresses are opened");
}

}  // namespace
}  // namespace pf::vault
