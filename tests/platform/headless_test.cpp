/*
 * Drives the headless backend from the test's own thread and checks what it records: the window
 * log, page events, notifications and the answers to page calls. Tests that need windows start
 * from make(), which builds an app with "main" and a hidden "mini" and then empties the log.
 * call() goes to the command handler a test installs, while call_op() reaches built-in operations
 * that depend on the grants in the config. Both return a pending answer, which can be read at once
 * unless another thread replies; then wait() has to come first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/headless/headless.h"

using namespace pf::platform;
using headless::HeadlessApp;

namespace {

WindowRecord record(const std::string& label, const std::string& url) {
    WindowRecord r;
    r.label = label;
    r.url = url;
    r.title = "Pennyfold";
    return r;
}

// The grants go into the config before the app exists, so a test that needs other grants passes
// them here instead of changing a running app.
std::unique_ptr<HeadlessApp> make(Json grants = headless::grants_for_tests()) {
    AppConfig config;
    config.identifier = "io.pennyfold.test";
    config.grants = std::move(grants);
    auto app = headless::make_app(config);
    app->create_window(record("main", "index.html"));
    WindowRecord mini = record("mini", "index.html?mini=1");
    // Hidden from the start, so that a later show() makes a visible difference to is_visible().
    mini.visible = false;
    app->create_window(mini);
    // Creating the windows may leave entries behind; tests compare the whole log, so it must begin
    // empty.
    app->clear_log();
    return app;
}

}  // namespace

TEST(Headless, RecordsWindowOperationsInOrder) {
    auto app = make();
    Window* mini = app->window("mini");
    ASSERT_NE(mini, nullptr);
    EXPECT_FALSE(mini->is_visible());
    mini->set_position(12, 46);
    mini->show();
    mini->set_focus();
    app->window("main")->hide();
    // The whole list is compared, so an extra, missing or reordered entry fails. Arguments are
    // part of the text: set_position(12, 46) on "mini" becomes "mini.position 12 46".
    EXPECT_EQ(app->log(), (std::vector<std::string>{"mini.position 12 46", "mini.show", "mini.focus", "main.hide"}));
    EXPECT_TRUE(mini->is_visible());
    EXPECT_EQ(mini->outer_rect().x, 12);
    EXPECT_EQ(app->window("Main"), nullptr);  // labels match exactly
}

TEST(Headless, CloseRequestKeepsTheWindowOnlyWhenPrevented) {
    auto app = make();
    std::vector<std::string> seen;
    // The handler decides while it runs: request_close() returns the outcome, so prevent_close()
    // has to be called before the handler returns.
    app->set_window_event_handler([&](const std::string& label, const WindowEvent& e) {
        seen.push_back(label + (e.kind == WindowEventKind::CloseRequested ? " close" : " other"));
        if (e.kind == WindowEventKind::CloseRequested && label == "main") e.prevent_close();
    });
    // True means the window was kept, false that it was closed. Only "main" is protected by the
    // handler, so the two calls give opposite results.
    EXPECT_TRUE(app->request_close("main"));
    EXPECT_NE(app->window("main"), nullptr);
    EXPECT_FALSE(app->request_close("mini"));
    EXPECT_EQ(app->window("mini"), nullptr);
    // "mini" gets a second event of another kind because it really closed; "main" stayed and so
    // has its close request alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"main close", "mini close", "mini other"}));
    EXPECT_FALSE(app->exit_code());  // "main" still lives
}

TEST(Headless, LastWindowClosedEndsWithoutCode) {
    auto app = make();
    std::vector<std::optional<int>> asked;
    app->set_exit_requested_handler([&](std::optional<int> code) { asked.push_back(code); });
    app->request_close("mini");
    app->request_close("main");
    // One entry, not two: closing "mini" asks nothing while "main" is open, and closing "main"
    // asks once, with no code because nobody called exit().
    EXPECT_EQ(asked, (std::vector<std::optional<int>>{std::nullopt}));
    // The handler saw no code, yet the app still ends with 0.
    EXPECT_EQ(app->exit_code(), 0);
}

TEST(Headless, ExitFromAnotherThreadEndsRun) {
    auto app = make();
    std::optional<int> asked;
    app->set_exit_requested_handler([&](std::optional<int> code) { asked = code; });
    // run() blocks this thread until exit() arrives from the other one, and it hands back the code
    // given there. The exit handler has already run by the time run() returns, so `asked` can be
    // read directly afterwards.
    int code = app->run([&] { std::thread([&] { app->exit(7); }).detach(); });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(asked, 7);
}

TEST(Headless, CommandsReachTheHandlerWithTheCallingWindow) {
    auto app = make();
    // The return value tells whether the command is known, not whether it has been answered:
    // "later" returns true before its reply exists. False becomes a "not found" error, and an
    // exception becomes a "failed" error carrying its text.
    app->set_command_handler([](const CommandCall& call, ReplyPtr reply) {
        if (call.name == "echo") {
            reply->resolve(Json{{"args", call.args}, {"window", call.window_label}});
            return true;
        }
        if (call.name == "later") {
            // The thread holds its own copy of the reply pointer, so it can still answer after the
            // handler has returned.
            std::thread([reply] { reply->reject("not-connected: no store"); }).detach();
            return true;
        }
        if (call.name == "ordered") {
            reply->resolve(Json{{"state", "downloading"}, {"received", 1}, {"total", nullptr}});
            return true;
        }
        if (call.name == "throws") throw std::runtime_error("boom");
        return false;
    });
    // Answers keep their members in the order written (the update status relies on it).
    EXPECT_EQ(app->call("main", "ordered", Json::object())->value().dump(),
              R"({"state":"downloading","received":1,"total":null})");
    auto echo = app->call("mini", "echo", {{"x", 1}});
    // "echo" resolves inside the handler, so its answer is there as soon as call() returns and
    // needs no wait().
    ASSERT_TRUE(echo->answered());
    EXPECT_EQ(echo->value(), (Json{{"args", {{"x", 1}}}, {"window", "mini"}}));

    auto later = app->call("main", "later", Json::object());
    // The rejection comes from another thread; ok() and error() mean something only after this
    // wait.
    ASSERT_TRUE(later->wait());
    EXPECT_FALSE(later->ok());
    EXPECT_EQ(later->error(), "not-connected: no store");

    EXPECT_EQ(app->call("main", "nope", Json::object())->error(), "command nope not found");
    EXPECT_EQ(app->call("main", "throws", Json::object())->error(), "command throws failed: boom");
    // "echo" would answer whatever it is given, so this error shows that arguments which are not
    // an object are refused before the handler can resolve them.
    EXPECT_NE(app->call("main", "echo", Json::array())->error().find("one object"), std::string::npos);

    // The same command that worked above is refused when the caller is not one of the app's own
    // pages.
    auto foreign = app->call("main", "echo", Json::object(), /*own_page=*/false);
    EXPECT_FALSE(foreign->ok());
    EXPECT_NE(foreign->error().find("not one of the app's own pages"), std::string::npos);
}

TEST(Headless, ReloadAbandonsUnansweredCalls) {
    auto app = make();
    ReplyPtr kept;
    app->set_command_handler([&](const CommandCall&, ReplyPtr reply) {
        // Keeping the reply without answering leaves the call open, which is the state a reload
        // has to clean up.
        kept = reply;
        return true;
    });
    auto pending = app->call("main", "wait", Json::object());
    int abandoned = 0;
    kept->on_abandon([&] { ++abandoned; });
    app->window("main")->reload();
    EXPECT_EQ(abandoned, 1);
    EXPECT_TRUE(pending->abandoned());
    kept->resolve(1);  // too late: dropped
    // A late resolve() neither throws nor turns the abandoned call into an answered one.
    EXPECT_FALSE(pending->answered());
    kept->on_abandon([&] { ++abandoned; });  // already gone: runs at once
    EXPECT_EQ(abandoned, 2);
}

TEST(Headless, PageEventsReachWindowsWithTheSenderLabel) {
    auto app = make();
    EXPECT_TRUE(app->call_op("main", kOpEventEmit, {{"event", "pevex-credits"}, {"payload", 41}})->ok());
    EXPECT_TRUE(app->call_op("main", kOpEventEmitTo, {{"target", "mini"}, {"event", "pevex-status"}, {"payload", "live"}})->ok());
    app->emit_all("orvane-returned", Json{{"ok", true}});
    auto events = app->events();
    // Five deliveries from three sends: the plain emit reaches both windows (2), the targeted one
    // reaches "mini" (1), and emit_all reaches both again (2).
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].target, "main");
    EXPECT_EQ(events[1].target, "mini");
    // The label names the sender, here "main", although the event was delivered to "mini".
    EXPECT_EQ(events[1].window_label, "main");
    EXPECT_EQ(events[2].target, "mini");
    EXPECT_EQ(events[2].payload, "live");
    EXPECT_EQ(events[3].event, "orvane-returned");

    auto bad = app->call_op("main", kOpEventEmit, {{"event", "no spaces"}});
    EXPECT_FALSE(bad->ok());
}

TEST(Headless, PlatformOpsAreCheckedAgainstTheGrants) {
    // Only "main" is granted here, so the same operation can be tried from an allowed and a
    // refused window.
    auto app = make(headless::grants_for_tests({"main"}));
    EXPECT_TRUE(app->call_op("main", kOpWindowStartDragging, Json::object())->ok());
    EXPECT_EQ(app->window_state("main")->drags, 1);
    auto refused = app->call_op("mini", kOpWindowStartDragging, Json::object());
    EXPECT_NE(refused->error().find("window:start_dragging not allowed"), std::string::npos);
    // The refusal must come before the effect: an error alone would not show that no drag was
    // started.
    EXPECT_EQ(app->window_state("mini")->drags, 0);
    EXPECT_FALSE(app->call_op("main", kOpWindowToggleMaximize, Json::object())->ok());
    // Being granted is not enough: "main" may emit, but not from a foreign page.
    EXPECT_FALSE(app->call_op("main", kOpEventEmit, {{"event", "x"}}, /*own_page=*/false)->ok());

    Json grants = headless::grants_for_tests({"main"});
    // Reuses the grant entry of an operation "main" already has, so "window:show" passes the grant
    // check and fails only because the backend does not offer it. "window:hide" gets no such entry
    // and ends in a different error.
    grants["ops"]["window:show"] = grants["ops"][kOpEventEmit];
    auto granted = make(grants);
    EXPECT_EQ(granted->call_op("main", "window:show", Json::object())->error(), "window:show is not supported");
    EXPECT_EQ(granted->call_op("main", "window:hide", Json::object())->error(), "unknown operation window:hide");
    EXPECT_FALSE(granted->window_state("mini")->visible);
}

TEST(Headless, DragToggleLeavesFixedWindowsAlone) {
    auto app = make();
    EXPECT_TRUE(app->call_op("main", kOpWindowInternalToggleMaximize, Json::object())->ok());
    EXPECT_TRUE(app->window("main")->is_maximized());
    // A second app is built because `resizable` has to be set on the record before the window is
    // created, and make() leaves it at its default.
    AppConfig config;
    config.grants = headless::grants_for_tests();
    auto fixed = headless::make_app(config);
    WindowRecord mini = record("mini", "index.html?mini=1");
    mini.resizable = false;
    fixed->create_window(mini);
    // The call succeeds and changes nothing: a window that cannot be resized is left alone without
    // an error to the page.
    EXPECT_TRUE(fixed->call_op("mini", kOpWindowInternalToggleMaximize, Json::object())->ok());
    EXPECT_FALSE(fixed->window("mini")->is_maximized());
}

TEST(Headless, NotificationsAreRecordedOrFailWithTheirText) {
    auto app = make();
    EXPECT_EQ(app->call_op("mini", kOpNotificationIsPermissionGranted, Json::object())->value(), true);
    EXPECT_EQ(app->call_op("mini", kOpNotificationRequestPermission, Json::object())->value(), "granted");
    EXPECT_TRUE(app->call_op("mini", kOpNotificationNotify, {{"title", "Order"}, {"body", "<b>$5</b>"}})->ok());
    ASSERT_EQ(app->notifications().size(), 1u);
    // The body is recorded exactly as sent, markup included.
    EXPECT_EQ(app->notifications()[0].body, "<b>$5</b>");
    EXPECT_FALSE(app->call_op("mini", kOpNotificationNotify, {{"body", "no title"}})->ok());
    // From here on a well-formed notification fails too, and the page receives this very text as
    // its error.
    app->set_notification_error("no notification server");
    EXPECT_EQ(app->call_op("main", kOpNotificationNotify, {{"title", "t"}})->error(), "no notification server");
}

TEST(Headless, TrayAndSystemAreDrivenByTheTest) {
    auto app = make();
    std::vector<std::string> seen;
    TraySetup setup;
    setup.tooltip = "Pennyfold";
    setup.menu = {{"open", "Open Pennyfold"}, {"quit", "Quit"}};
    setup.on_click = [&](const TrayEvent& e) { seen.push_back("click " + std::to_string(e.icon.x)); };
    setup.on_menu = [&](const std::string& id) { seen.push_back("menu " + id); };
    app->set_tray(setup);
    ASSERT_NE(app->tray(), nullptr);
    EXPECT_EQ(app->tray()->menu.size(), 2u);
    // The icon's rectangle travels with the event; its x of 1700 comes back as "click 1700".
    app->click_tray({TrayClick::Left, {1700, 1040, 24, 40}, std::nullopt});
    app->choose_tray_menu("quit");
    EXPECT_EQ(seen, (std::vector<std::string>{"click 1700", "menu quit"}));

    app->set_monitors({Monitor{"a", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.5}}, 0);
    app->set_pointer(std::make_pair(10, 20));
    EXPECT_EQ(app->monitors()[0].scale, 1.5);
    EXPECT_EQ(app->pointer_position(), std::make_pair(10, 20));

    int ran = 0;
    app->run_on_main([&] { ++ran; });
    // run_on_main() only queues, even when called on the main thread. run_pending() does the work
    // and returns how many closures it ran, here 1.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(app->run_pending(), 1u);
    EXPECT_EQ(ran, 1);
}

TEST(Headless, BrowserRecorderStandsInForTheSystem) {
    // While this object lives, open_browser() reports to it instead of starting a real browser.
    headless::BrowserRecorder browser;
    EXPECT_TRUE(open_browser("https://shop.example/").is_ok());
    browser.fail_with("xdg-open is missing");
    EXPECT_EQ(open_browser("https://shop.example/2").error(), "xdg-open is missing");
    // The second address is absent: an open that failed is not listed as opened.
    EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://shop.example/"});
}
