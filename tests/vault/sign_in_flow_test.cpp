// The sign-in against the stand-in, with the test browser on PATH.
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/loopback_flow.h"
#include "support/loopback_client.h"
#include "vault/commands.h"
#include "vault/faults.h"
#include "vault/stored_connection.h"
#include "vault/http_client.h"
#include "vault/loopback_wait.h"
#include "vault/pending_connect.h"
#include "vault/sign_in.h"

namespace pf::vault {
namespace {

using testing::get_request;
using testing::http_exchange;
using testing::loopback_port;
using testing::query_value;
using testing::status_line;

// Shares two things between the worker thread that runs the connect command and the test thread
// that plays browser, canceller or second caller: the pending_connect() slot, read only under its
// lock, and the fixture's fakes.
class SignInFlow : public testing::LoopbackFlowTest {
protected:
    // std::launch::async forces a thread of its own. A deferred task would not begin until get(),
    // so the cases that call wait_opened() first would wait for a browser that nobody had asked
    // for. The future's destructor joins the task, so a case that leaves early on a failed ASSERT
    // still waits for the sign-in to end.
    std::future<Outcome<Json>> start(DropSignalPtr dropped = nullptr) {
        return std::async(std::launch::async, [dropped] { return orvane_connect(dropped); });
    }

    // The lock lasts for this one check, so the answer is only steady once the sign-in has ended
    // or is known to be waiting.
    bool slot_empty() {
        auto slot = pending_connect().lock();
        return !slot->has_value();
    }

    // Fires the running sign-in's cancel the way the cancel command does.
    void cancel() {
        // Declared outside the inner scope so that the callback can be taken under the lock and
        // run after it is released. Firing it with the slot still locked could deadlock with a
        // sign-in thread that wants the slot to clean up.
        std::function<void()> fire;
        {
            auto slot = pending_connect().lock();
            if (slot->has_value() && (*slot)->cancel) {
                // Moving out of the function leaves its holder still set, and the reset that
                // follows is what makes a second cancel() find nothing to fire.
                fire = std::move(*(*slot)->cancel);
                (*slot)->cancel.reset();
            }
        }
        if (fire) fire();
    }
};

// Follows one approval from end to end: the command's answer, the stored connection, the event to
// the window, the address the browser was given, the page it saw, and the token request. The test
// browser follows the redirect by itself here, so get() is enough to drive the whole sign-in.
TEST_F(SignInFlow, ApprovalIsExchangedSavedAndDescribed) {
    auto done = start();
    const auto got = done.get();
    ASSERT_TRUE(got.is_ok()) << got.error();
    const Json& answer = got.value();
    // rfind(prefix, 0) can match at position 0 only, so comparing with 0 means "starts with".
    // Checking the dumped text also pins "connection" as the first key, which a lookup by key
    // would not show.
    EXPECT_EQ(answer.dump().rfind("{\"connection\":", 0), 0u);
    EXPECT_EQ(answer["scope"], "mcp:tools");
    ASSERT_TRUE(answer["connection"].is_object());
    EXPECT_EQ(answer["connection"]["structuredContent"]["store"], "spring-garden.myshopify.com");

    const auto conn = stored();
    ASSERT_TRUE(conn);
    EXPECT_EQ(conn->client_id, standin().base() + "/clients/pennyfold.json");
    EXPECT_EQ(conn->scope, "mcp:tools");
    EXPECT_FALSE(conn->access.empty());

    const auto events = recorder->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "orvane-returned");
    EXPECT_EQ(events[0].window, "*");
    EXPECT_TRUE(events[0].payload.is_null());
    EXPECT_EQ(recorder->shown(), 1);
    EXPECT_TRUE(slot_empty());

    // The approval address, and the browser's page.
    const std::string url = browser->wait_opened(1).at(0);
    EXPECT_EQ(url.rfind(standin().base() + "/authorize?response_type=code&client_id=", 0), 0u) << url;
    const std::string redirect = query_value(url, "redirect_uri");
    EXPECT_EQ(redirect, "http://127.0.0.1:" + std::to_string(loopback_port(redirect)) + "/callback");
    EXPECT_EQ(query_value(url, "state").size(), 32u);
    // A SHA-256 digest has 256 bits, and unpadded base64url carries 6 in a character: 256 / 6
    // rounded up is 43.
    EXPECT_EQ(query_value(url, "code_challenge").size(), 43u);
    const auto visits = browser->wait_visits(1);
    ASSERT_EQ(visits.size(), 1u);
    // A visit is recorded as the status, a space and the address, so this prefix shows that the
    // listener itself answered 200 on the redirect address.
    EXPECT_EQ(visits[0].rfind("200 " + redirect + "?", 0), 0u) << visits[0];
    EXPECT_NE(browser->page(1).find("<h1>Your store is connected</h1>"), std::string::npos);

    // The listener is gone: a second visit finds nothing listening.
    EXPECT_FALSE(http_exchange(loopback_port(redirect), get_request("/callback")).has_value());

    // The code went to the token endpoint with the verifier and the same redirect.
    const auto tokens = standin().requests("/token");
    ASSERT_EQ(tokens.size(), 1u);
    const std::string form = tokens[0]["body"];
    EXPECT_EQ(form.rfind("grant_type=authorization_code&code=", 0), 0u) << form;
    // Encoding a throwaway pair gives "r=" and the encoded address; substr(2) drops the "r=" and
    // leaves the value as it must stand in the form.
    EXPECT_NE(form.find("&redirect_uri=" + form_encode({{"r", redirect}}).substr(2)), std::string::npos) << form;
}

TEST_F(SignInFlow, RefusalsEndWithTheirFaultsAfterTheReturn) {
    struct Case { const char* mode; const char* fault; };
    const Case cases[] = {
        {"decline", "declined: the merchant cancelled in Orvane"},
        {"not_open", "not-open: Orvane MCP is not available for that store yet"},
        {"error:temporarily_unavailable", "failed: Orvane answered temporarily_unavailable"},
    };
    // The recorder and browser are not reset between rounds, so both counts run 1, 2, 3. A round
    // that sent two events, or none, would break the equality.
    std::size_t visits = 0, returned = 0;
    for (const auto& c : cases) {
        standin().config({{"authorize", c.mode}});
        const auto got = start().get();
        ASSERT_FALSE(got.is_ok()) << c.mode;
        EXPECT_EQ(got.error(), c.fault);
        EXPECT_FALSE(stored()) << c.mode;
        EXPECT_TRUE(slot_empty());
        ++returned;
        EXPECT_EQ(recorder->events().size(), returned);
        // Wait for this round's visit before reading its page: the sign-in's result can be ready
        // before the browser has noted what it received.
        browser->wait_visits(++visits);
        EXPECT_NE(browser->page(visits).find("<h1>Not connected</h1>"), std::string::npos) << c.mode;
    }
    // Checked once after all three rounds: a refusal carries no code, so none of them may reach
    // the exchange.
    EXPECT_TRUE(standin().requests("/token").empty());
}

TEST_F(SignInFlow, TokensTheKeychainDoesNotKeepAreRevoked) {
    // A keychain that refuses the entry, and one whose unlock never
    // completes: the sign-in ends with the fault within the wait, and the
    // refresh token it just got no longer works at the service.
    set_keychain_wait_for_tests(300);
    struct Case { const char* name; bool hold; const char* refusal; std::string fault; };
    const Case cases[] = {
        {"refused", false, "locked", "failed: keychain: locked"},
        {"not answering", true, "", kKeychainNotAnswering},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin().reset();
        store.fail_writes = c.refusal;
        if (c.hold) store.hold(/*reads=*/false);
        const auto got = start().get();
        ASSERT_FALSE(got.is_ok());
        EXPECT_EQ(got.error(), c.fault);
        const auto revokes = standin().requests("/revoke");
        ASSERT_EQ(revokes.size(), 1u);
        const std::string body = revokes[0]["body"];
        ASSERT_EQ(body.rfind("token=", 0), 0u) << body;
        // Cuts the value out between "token=" (6 characters) and the next '&'. For "token=abc&x=1"
        // the '&' is at 9, so 9 - 6 = 3 characters are taken. Without an '&' the count is huge and
        // substr stops at the end of the body.
        const std::string refresh = body.substr(6, body.find('&') - 6);
        EXPECT_EQ(standin().control("tokens")["refresh"][refresh]["active"], false);
        EXPECT_TRUE(slot_empty());
        // The call the keychain never answered ends once it does.
        store.let_go();
        if (c.hold) {
            // Running out of time ended the wait, not the write, so the entry still appears after
            // let_go(). Polling up to 1000 times 10 ms, about ten seconds, lets that late write
            // land within this case.
            for (int i = 0; i < 1000 && !store.get(user()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(store.get(user()));
        }
    }
}

// Two requests reach the listener but only one event is sent: the 404 neither ends the wait nor
// counts as a return.
TEST_F(SignInFlow, WrongStateIsNotFoundAndTheWaitGoesOn) {
    browser->set_mode("wrong-state-first");
    const auto got = start().get();
    ASSERT_TRUE(got.is_ok()) << got.error();
    const auto visits = browser->wait_visits(2);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].rfind("404 ", 0), 0u) << visits[0];
    EXPECT_EQ(visits[1].rfind("200 ", 0), 0u) << visits[1];
    EXPECT_EQ(recorder->events().size(), 1u);
}

TEST_F(SignInFlow, OverlongCodeIsNotFoundAndAnUnknownCodeIsRejected) {
    // In this mode the browser notes the address without visiting it, which leaves the listener
    // free for the hand-made requests below.
    browser->set_mode("ignore");
    auto done = start();
    const std::string url = browser->wait_opened(1).at(0);
    const std::string state = query_value(url, "state");
    const int port = loopback_port(query_value(url, "redirect_uri"));
    // A failed exchange becomes an empty string, so it shows up as a status mismatch and not as an
    // exception from an empty optional.
    const auto tried = [&](const std::string& query) {
        return status_line(http_exchange(port, get_request("/callback?" + query)).value_or(""));
    };
    // The limit is 512 characters: 513 is turned away here, while 512 gets through below. Each 404
    // must leave the listener waiting, or the next request would find the port closed.
    EXPECT_EQ(tried("code=" + std::string(513, 'c') + "&state=" + state), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(tried("code=&state=" + state), "HTTP/1.1 404 Not Found");
    // One extra character after the right state shows that the whole value is compared, not just
    // its beginning.
    EXPECT_EQ(tried("code=abc&state=" + state + "x"), "HTTP/1.1 404 Not Found");
    // A code the service never issued: the page still says connected, the exchange fails.
    const auto answer = http_exchange(port, get_request("/callback?code=" + std::string(512, 'c') + "&state=" + state));
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("<h1>Your store is connected</h1>"), std::string::npos);
    const auto got = done.get();
    ASSERT_FALSE(got.is_ok());
    EXPECT_EQ(got.error(), "failed: Orvane did not accept the approval; connect again");
    EXPECT_FALSE(stored());
    // The event marks the return to the app, not its success, so it is sent even though the
    // exchange failed.
    EXPECT_EQ(recorder->events().size(), 1u);
}

TEST_F(SignInFlow, CancelEndsTheWaitAndClosesThePort) {
    browser->set_mode("ignore");
    auto done = start();
    // Waiting for the opened address proves the sign-in has filled its slot. A cancel fired
    // earlier could find the slot empty and do nothing, and get() would then sit out the full
    // wait.
    const std::string url = browser->wait_opened(1).at(0);
    {
        // The braces matter: cancel() locks the same slot on this same thread, so this lock has to
        // be gone before it is called.
        auto slot = pending_connect().lock();
        ASSERT_TRUE(slot->has_value());
        EXPECT_EQ((*slot)->url, url);  // what reopening opens
    }
    cancel();
    cancel();  // a second cancel finds nothing to fire
    const auto got = done.get();
    ASSERT_FALSE(got.is_ok());
    EXPECT_EQ(got.error(), "cancelled: connecting was cancelled");
    EXPECT_TRUE(recorder->events().empty());
    EXPECT_EQ(recorder->shown(), 0);
    EXPECT_TRUE(slot_empty());
    EXPECT_FALSE(http_exchange(loopback_port(query_value(url, "redirect_uri")), get_request("/callback")));
}

TEST_F(SignInFlow, DroppedTaskEmptiesItsSlotAndClosesThePort) {
    browser->set_mode("ignore");
    auto dropped = std::make_shared<DropSignal>();
    auto done = start(dropped);
    const std::string url = browser->wait_opened(1).at(0);
    // Fired only once the browser was asked for, so the task is dropped in the middle of its wait
    // with the port open.
    dropped->fire();
    EXPECT_FALSE(done.get().is_ok());
    EXPECT_TRUE(slot_empty());
    EXPECT_FALSE(http_exchange(loopback_port(query_value(url, "redirect_uri")), get_request("/callback")));
    EXPECT_TRUE(recorder->events().empty());
}

TEST_F(SignInFlow, TaskDroppedBeforeItStartsOpensNoBrowser) {
    int asked = 0;
    platform::set_browser_opener_for_tests([&asked](const std::string&) {
        ++asked;
        return Outcome<void>::ok();
    });
    auto dropped = std::make_shared<DropSignal>();
    // Fired before the call, which then runs on the test thread: the command has to notice a
    // signal that is already set, not just one that arrives during the wait.
    dropped->fire();
    const auto got = orvane_connect(dropped);
    // Put back before the assertions, since a failed ASSERT returns at once and would leave an
    // opener holding a reference to a dead local.
    platform::set_browser_opener_for_tests(nullptr);
    ASSERT_FALSE(got.is_ok());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(slot_empty());
}

TEST_F(SignInFlow, NoApprovalInTimeIsATimeout) {
    loopback::ReturnLimits limits;
    // Only the sign-in limit is shortened, to 300 ms; the other limits keep their defaults.
    limits.sign_in = std::chrono::milliseconds(300);
    loopback::set_return_limits_for_tests(limits);
    browser->set_mode("ignore");
    const auto got = start().get();
    ASSERT_FALSE(got.is_ok());
    EXPECT_EQ(got.error(), "timeout: no approval arrived");
    EXPECT_TRUE(recorder->events().empty());
    EXPECT_EQ(recorder->shown(), 0);
    EXPECT_TRUE(slot_empty());
}

TEST_F(SignInFlow, SecondConnectWhileWaitingIsRefusedAndTheFirstCompletes) {
    browser->set_mode("ignore");
    auto first = start();
    const std::string url = browser->wait_opened(1).at(0);
    // Runs on the test thread while the first still holds the slot, so it has to return at once
    // and must leave that slot and its listener alone.
    const auto second = orvane_connect(nullptr);
    ASSERT_FALSE(second.is_ok());
    EXPECT_EQ(second.error(), "waiting: a connection is already being made");
    EXPECT_EQ(browser->opened().size(), 1u);  // the second opened nothing
    // The first sign-in's own address is now followed; its state and port still have to be valid
    // for it to complete.
    browser->set_mode("follow");
    browser->open(url);
    const auto got = first.get();
    ASSERT_TRUE(got.is_ok()) << got.error();
    EXPECT_TRUE(stored());
    EXPECT_TRUE(slot_empty());
}

TEST_F(SignInFlow, AlreadyConnectedOpensNothing) {
    seed_connection();
    const auto got = orvane_connect(nullptr);
    ASSERT_FALSE(got.is_ok());
    EXPECT_EQ(got.error(), "already: this app already has a connection; add stores to it");
    EXPECT_TRUE(slot_empty());
    EXPECT_TRUE(browser->opened().empty());
}

TEST_F(SignInFlow, FailedDescriptionStillConnects) {
    // The tool route fails while the token route still works, so only the description is lost. It
    // becomes a null connection in a successful answer, and the saved tokens stay.
    standin().script({{"route", "/mcp"}, {"status", 500}, {"body", ""}});
    const auto got = start().get();
    ASSERT_TRUE(got.is_ok()) << got.error();
    EXPECT_EQ(got.value(), Json::parse(R"({"connection":null,"scope":"mcp:tools"})"));
    EXPECT_TRUE(stored());
    browser->wait_visits(1);
}

TEST_F(SignInFlow, BrowserThatWillNotStartEndsTheSignIn) {
    // Keeps the address the opener was handed, because its redirect is the only place the test can
    // learn the port. The listener is already bound by then, so a browser that fails to start must
    // still lead to its closing.
    std::string asked;
    platform::set_browser_opener_for_tests([&asked](const std::string& url) {
        asked = url;
        return Outcome<void>::fail("no browser here");
    });
    const auto got = orvane_connect(nullptr);
    platform::set_browser_opener_for_tests(nullptr);
    ASSERT_FALSE(got.is_ok());
    EXPECT_EQ(got.error(), "no browser here");  // passed on without a fault word
    EXPECT_TRUE(slot_empty());
    EXPECT_FALSE(http_exchange(loopback_port(query_value(asked, "redirect_uri")), get_request("/callback")));
}

TEST_F(SignInFlow, RefusedSaveKeepsNothing) {
    store.fail_writes = "the keyring is locked";
    const auto got = start().get();
    ASSERT_FALSE(got.is_ok());
    // The fault word and the store's own message are checked apart, which leaves the wording
    // between them free.
    EXPECT_EQ(got.error().rfind("failed: ", 0), 0u) << got.error();
    EXPECT_NE(got.error().find("the keyring is locked"), std::string::npos) << got.error();
    store.fail_writes.clear();
    EXPECT_FALSE(stored());
    EXPECT_TRUE(slot_empty());
    browser->wait_visits(1);
}

}  // namespace
}  // namespace pf::vault
