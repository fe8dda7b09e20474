/*
 * Platform operations and app commands are requested as if from the page of a given window, and
 * the answers show what that page may do. A refusal arrives as an ordinary answer with an error
 * text, so each call is first awaited and then judged. Both windows are held to the same list.
 */
#include <gtest/gtest.h>

#include "support/shell_fixture.h"

using Json = nlohmann::json;

namespace {
class Grants : public pf::test::ShellFixture {
protected:
    // Waits up to 200 rounds of 5 ms, about one second, and then returns the result even if it is
    // still unanswered, so callers check that themselves. With own_page false the request counts
    // as coming from another origin.
    pf::platform::headless::CallResultPtr op(const std::string& label, const std::string& name,
                                             const Json& args = Json::object(), bool own_page = true) {
        auto r = app->call_op(label, name, args, own_page);
        for (int i = 0; i < 200 && !r->answered(); ++i) {
            pump();
            r->wait(std::chrono::milliseconds(5));
        }
        return r;
    }
};
}  // namespace

// The app's grants as the platform enforces them on the pages of both windows.
TEST_F(Grants, PagesGetExactlyTheGrantedOperations) {
    struct Case { const char* op; Json args; bool allowed; };
    const Case cases[] = {
        {"event:emit", {{"event", "pevex-status"}, {"payload", 1}}, true},
        {"event:listen", {{"event", "pevex-status"}}, true},
        {"notification:is_permission_granted", Json::object(), true},
        {"window:start_dragging", Json::object(), true},
        {"window:toggle_maximize", Json::object(), false},
        {"window:show", Json::object(), false},
        {"window:hide", Json::object(), false},
        {"window:set_focus", Json::object(), false},
        {"updater:check", Json::object(), false},
    };
    for (const char* label : {"main", "mini"}) {
        for (const auto& c : cases) {
            auto r = op(label, c.op, c.args);
            ASSERT_TRUE(r->answered()) << c.op;
            if (c.allowed) {
                EXPECT_TRUE(r->ok()) << label << " " << c.op << ": " << r->error();
            } else {
                EXPECT_FALSE(r->ok()) << label << " " << c.op;
                // The operation's name in the text shows that it was refused by name and did not
                // fail for some other reason.
                EXPECT_NE(r->error().find(c.op), std::string::npos) << r->error();
            }
        }
    }
    // Nothing the refused calls asked for happened to the windows.
    EXPECT_TRUE(app->window_state("main")->visible);
    // The mini window starts hidden, so a window:show that alone got through would be seen here.
    EXPECT_FALSE(app->window_state("mini")->visible);
}

TEST_F(Grants, APageOnAnotherOriginGetsNothing) {
    auto event = op("main", "event:emit", {{"event", "x"}, {"payload", 1}}, false);
    EXPECT_FALSE(event->ok());
    // Commands are closed to a foreign origin too, even this one, which succeeds from the app's
    // own pages.
    auto command = app->call("main", "selftest_wanted", Json::object(), false);
    pump();
    command->wait(std::chrono::milliseconds(100));
    EXPECT_FALSE(command->ok());
}

TEST_F(Grants, EveryCommandIsOpenToBothWindows) {
    for (const char* label : {"main", "mini"})
        for (const char* c : {"selftest_wanted", "update_prefs", "update_status", "orvane_connect_cancel"})
            EXPECT_TRUE(call(c, Json::object(), label)->ok()) << label << " " << c;
}
