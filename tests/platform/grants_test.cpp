/*
 * Runs the platform's permission checks against a small set of grants written as JSON. An
 * operation passes when an entry for its exact name covers both the caller's label and its origin,
 * and no denial matches. Commands use no grants and depend on the caller's page alone. The callers
 * combine known and unknown labels with the app's own and foreign pages.
 */
#include <gtest/gtest.h>

#include "platform/grants.h"

using pf::platform::Json;
using pf::platform::detail::Caller;
using pf::platform::detail::check_command;
using pf::platform::detail::check_platform_op;

namespace {

// Leaves the webview list empty, so an entry made here can match by window label only.
Json entry(Json windows, Json origin = "app") {
    return Json{{"windows", windows}, {"webviews", Json::array()}, {"origin", origin}};
}

// "notification:notify" is granted to both windows and denied to mini, which shows that a denial
// overrides a grant but only for the windows it names. "menu:new" has an entry that lists no
// window, and that must mean nobody, not everybody.
const Json kGrants = {
    {"ops",
     {{"event:emit", {entry({"main", "mini"})}},
      {"event:listen", {entry({"main", "mini"})}},
      {"window:start_dragging", {entry({"main"})}},
      {"menu:new", {entry(Json::array(), "app")}},
      {"tray:new", {entry({"main"}, Json{{"remote", {"https://shop.example/*"}}})}},
      {"notification:notify", {entry({"main", "mini"})}}}},
    {"denied", {{"notification:notify", {entry({"mini"})}}}}};

struct Case {
    const char* name;
    std::string op;
    Caller caller;
    bool allowed;
};

const Caller kMain{"main", "main", true, "pennyfold://app/index.html"};
const Caller kMini{"mini", "mini", true, "pennyfold://app/index.html?mini=1"};
// Shares its label with kMain, so a differing result between the two comes from the origin.
const Caller kForeign{"main", "main", false, "https://elsewhere.example/"};
const Caller kUnknown{"other", "other", true, "pennyfold://app/index.html"};

}  // namespace

// A remote entry replaces the app's origin instead of adding to it, so the app's own main window
// is refused "tray:new". In its pattern the slash before the star ends the host name, so a longer
// host that merely begins alike doesn't match.
TEST(Grants, Table) {
    const Case cases[] = {
        {"granted op from main", "event:emit", kMain, true},
        {"granted op from mini", "event:listen", kMini, true},
        {"op granted to main only", "window:start_dragging", kMini, false},
        {"op with no entry", "window:show", kMain, false},
        {"op name is exact", "event:emi", kMain, false},
        {"foreign origin", "event:emit", kForeign, false},
        {"unknown window", "event:emit", kUnknown, false},
        {"window without label", "event:emit", Caller{"", "", true, "pennyfold://app/"}, false},
        {"entry with no windows", "menu:new", kMain, false},
        {"remote grant does not cover the app's page", "tray:new", kMain, false},
        {"remote grant covers its pattern", "tray:new", Caller{"main", "main", false, "https://shop.example/x"}, true},
        {"remote grant, other address", "tray:new", Caller{"main", "main", false, "https://shop.example.evil/"}, false},
        {"denial matches", "notification:notify", kMini, false},
        {"denial for another window", "notification:notify", kMain, true},
    };
    for (const auto& c : cases) {
        const auto checked = check_platform_op(kGrants, c.op, c.caller);
        EXPECT_EQ(checked.is_ok(), c.allowed) << c.name;
        if (!checked.is_ok()) {
            // A refusal must name the operation asked for, so the caller can see which one lacks a
            // grant.
            EXPECT_NE(checked.error().find(c.op), std::string::npos) << c.name << ": " << checked.error();
        }
    }
}

// The window list is empty here, so kMain can pass only through its webview label. Either list may
// cover a caller.
TEST(Grants, WebViewLabelCoversToo) {
    Json grants = {{"ops", {{"event:emit", {Json{{"windows", Json::array()}, {"webviews", {"main"}}, {"origin", "app"}}}}}}};
    EXPECT_TRUE(check_platform_op(grants, "event:emit", kMain).is_ok());
    EXPECT_FALSE(check_platform_op(grants, "event:emit", kMini).is_ok());
}

TEST(Grants, MissingOrMalformedGrantsRefuseEverything) {
    // The damage moves inward: no object at all, "ops" as text, an operation's entries as text,
    // and an entry that names main but has no origin. Each must be refused without an exception,
    // since a throw would fail the test too.
    for (const Json& g : {Json(), Json::array(), Json{{"ops", "x"}}, Json{{"ops", {{"event:emit", "x"}}}},
                          Json{{"ops", {{"event:emit", {Json{{"windows", {"main"}}}}}}}}})
        EXPECT_FALSE(check_platform_op(g, "event:emit", kMain).is_ok()) << g.dump();
}

// Both of the app's windows pass without a grant entry. The foreign caller is refused despite its
// main label, and the error names the command.
TEST(Grants, CommandsPassForOwnPagesOnly) {
    EXPECT_TRUE(check_command("open_main", kMain).is_ok());
    EXPECT_TRUE(check_command("open_main", kMini).is_ok());
    const auto refused = check_command("open_main", kForeign);
    ASSERT_FALSE(refused.is_ok());
    EXPECT_NE(refused.error().find("open_main"), std::string::npos);
}
