// Idle connections to the loopback listener (any local program can open
// them) never keep the browser's return waiting.
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/loopback_browser.h"
#include "support/loopback_client.h"
#include "support/loopback_flow.h"
#include "vault/commands.h"
#include "vault/loopback.h"
#include "vault/loopback_wait.h"
#include "vault/pending_connect.h"

namespace pf::vault {
namespace {

using Clock = std::chrono::steady_clock;
using testing::get_request;
using testing::loopback_port;
using testing::query_value;
using testing::RawClient;
using testing::status_line;

std::vector<std::unique_ptr<RawClient>> idle_connections(std::uint16_t port, int n) {
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < n; ++i) {
        idle.push_back(std::make_unique<RawClient>(port));
        EXPECT_TRUE(idle.back()->connected());
    }
    return idle;
}

TEST(LoopbackIdle, TheReturnIsServedAheadOfIdleConnections) {
    struct Case {
        const char* name;
        int idle;
        bool half_a_line;  // the idle ones sent part of a request line
    };
    for (const Case c : {Case{"six silent", 6, false}, Case{"six with half a line", 6, true},
                         Case{"more than the listener reads at once", 40, false}}) {
        SCOPED_TRACE(c.name);
        const auto limit = std::chrono::seconds(10);
        auto bound = loopback::Listener::bind(limit);
        ASSERT_TRUE(bound.is_ok()) << bound.error();
        auto listener = bound.value();
        auto returned = std::make_shared<std::promise<void>>();
        auto judged = std::make_shared<std::atomic<int>>(0);
        listener->serve(
            [judged](const std::string& line, const std::string&) -> std::optional<std::string> {
                ++*judged;
                if (line.rfind("GET /callback?state=s1 ", 0) == 0) return loopback::loopback_page("Done", "Bye");
                return std::nullopt;
            },
            [returned] { returned->set_value(); });
        auto idle = idle_connections(listener->port(), c.idle);
        if (c.half_a_line)
            for (auto& i : idle) i->send("GET /call");
        const auto start = Clock::now();
        RawClient browser(listener->port());
        browser.send(get_request("/callback?state=s1"));
        EXPECT_EQ(status_line(browser.read_all()), "HTTP/1.1 200 OK");
        // Well within one head limit: served one after the other, six idle
        // connections would have held it for a minute.
        EXPECT_LT(Clock::now() - start, limit);
        EXPECT_EQ(returned->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(judged->load(), 1);
        // The idle connections are closed with the port, unanswered.
        for (auto& i : idle) EXPECT_EQ(i->read_all(), "");
    }
}

TEST(LoopbackIdle, ASilentConnectionIsDroppedAtTheHeadLimitAndServingGoesOn) {
    auto bound = loopback::Listener::bind(std::chrono::milliseconds(200));
    ASSERT_TRUE(bound.is_ok()) << bound.error();
    auto listener = bound.value();
    listener->serve([](const std::string&, const std::string&) { return std::optional<std::string>("page"); }, [] {});
    RawClient idle(listener->port());
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(idle.read_all(), "");  // closed without a byte, while the listener waits on
    RawClient real(listener->port());
    real.send(get_request("/callback"));
    EXPECT_EQ(status_line(real.read_all()), "HTTP/1.1 200 OK");
}

TEST(LoopbackIdle, AReturnIsAnsweredThroughAFloodOfIdleConnections) {
    // A local program opens 2,000 idle connections a second for 3 s; a
    // browser sends its request 20 ms after its connect, ten times over the
    // flood. Every one is answered (the probes with 404, as no return).
    auto bound = loopback::Listener::bind(std::chrono::seconds(10));
    ASSERT_TRUE(bound.is_ok()) << bound.error();
    auto listener = bound.value();
    auto returned = std::make_shared<std::promise<void>>();
    listener->serve(
        [](const std::string& line, const std::string&) -> std::optional<std::string> {
            if (line.rfind("GET /callback?state=s1 ", 0) == 0) return loopback::loopback_page("Done", "Bye");
            return std::nullopt;
        },
        [returned] { returned->set_value(); });
    const auto port = listener->port();
    const auto flood_for = std::chrono::seconds(3);
    const auto start = Clock::now();
    auto flood = std::async(std::launch::async, [&] {
        // Kept open, up to the last second's worth: the listener has let the
        // older ones go long before.
        std::deque<std::unique_ptr<RawClient>> open;
        int opened = 0;
        for (auto next = start; Clock::now() - start < flood_for; next += std::chrono::milliseconds(10)) {
            std::this_thread::sleep_until(next);
            for (int i = 0; i < 20; ++i, ++opened) {
                open.push_back(std::make_unique<RawClient>(port));
                if (open.size() > 2000) open.pop_front();
            }
        }
        return opened;
    });
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(200 + 270 * i));
        RawClient browser(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        browser.send(get_request("/probe?n=" + std::to_string(i)));
        const std::string line = status_line(browser.read_all());
        if (line == "HTTP/1.1 404 Not Found") ++answered;
        else ADD_FAILURE() << "probe " << i << " at " << std::chrono::duration_cast<std::chrono::milliseconds>(
                                  Clock::now() - start).count() << " ms: \"" << line << "\"";
    }
    const int opened = flood.get();
    EXPECT_GE(opened, 5000);  // the flood ran at about its rate
    EXPECT_EQ(answered, 10);
    RawClient browser(port);
    browser.send(get_request("/callback?state=s1"));
    EXPECT_EQ(status_line(browser.read_all()), "HTTP/1.1 200 OK");
    EXPECT_EQ(returned->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

class SignInWithIdleConnections : public testing::LoopbackFlowTest {};

TEST_F(SignInWithIdleConnections, TheSignInCompletes) {
    // The real head limit: six idle connections served one by one would
    // outlast the wait for the approval.
    loopback::ReturnLimits limits;
    limits.sign_in = std::chrono::seconds(30);
    limits.head = std::chrono::seconds(10);
    loopback::set_return_limits_for_tests(limits);
    browser->set_mode("ignore");
    auto done = std::async(std::launch::async, [] { return orvane_connect(nullptr); });
    const std::string url = browser->wait_opened(1).at(0);
    auto idle = idle_connections(loopback_port(query_value(url, "redirect_uri")), 6);
    browser->set_mode("follow");
    browser->open(url);
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto got = done.get();
    ASSERT_TRUE(got.is_ok()) << got.error();
    EXPECT_TRUE(stored());
}

}  // namespace
}  // namespace pf::vault
