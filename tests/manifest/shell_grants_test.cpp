/*
 * Builds the shell's grants and checks them twice: first as plain data, then through the
 * platform's own check after conversion to JSON. The data tests pin the number of operations,
 * their groups and the single entry they share. The table test then asks the platform about
 * callers that differ in window label or page origin. Commands go through a separate check that
 * takes no grants.
 */
#include <gtest/gtest.h>

#include <set>

#include "manifest/shell_grants.h"
#include "platform/grants.h"
#include "platform/platform.h"

using namespace pf::manifest;
using pf::platform::detail::Caller;
using pf::platform::detail::check_command;
using pf::platform::detail::check_platform_op;

TEST(ShellGrants, HundredAndTenOperationsEachWithOneEntry) {
    const ShellGrants g = build_shell_grants();
    EXPECT_EQ(g.ops.size(), 110u);
    // One common entry covers both windows, so an operation can't be granted to main and withheld
    // from mini without changing this test.
    const GrantEntry want{{"main", "mini"}, {}, true, std::nullopt};
    for (const auto& [name, entries] : g.ops) {
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0], want) << name;
    }
    // Access is decided by the list of granted operations alone, with no denials or scopes to
    // narrow it.
    EXPECT_TRUE(g.denied.empty());
    EXPECT_TRUE(g.op_scopes.empty());
    EXPECT_TRUE(g.component_scopes.empty());
}

TEST(ShellGrants, GroupCounts) {
    std::map<std::string, int> per;
    // The group is the part before the colon, so "menu:new" counts under "menu". A name without a
    // colon would form a group of its own and fail the comparison.
    for (const auto& [name, _] : build_shell_grants().ops) ++per[name.substr(0, name.find(':'))];
    const std::map<std::string, int> want = {
        {"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22}, {"notification", 17},
        {"path", 8}, {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 29},
    };
    // The groups add up to the 110 operations of the first test, so adding an operation means
    // changing both.
    EXPECT_EQ(per, want);
}

TEST(ShellGrants, NothingWithheldIsGrantedAndNoCommandIsNamed) {
    const ShellGrants g = build_shell_grants();
    for (const auto& op : withheld_operations()) EXPECT_EQ(g.ops.count(op), 0u) << op;
    for (const auto& [name, _] : g.ops) {
        EXPECT_NE(name.find(':'), std::string::npos) << name;
        // rfind with position 0 can only match at the start, so this is a prefix test.
        EXPECT_NE(name.rfind("updater:", 0), 0u) << name;
    }
}

// The platform's own check over the grants as the app hands them over.
TEST(ShellGrants, OperationByWindowTable) {
    const auto grants = grants_json(build_shell_grants());
    const Caller main{"main", "main", true, "pennyfold://app/index.html"};
    const Caller mini{"mini", "mini", true, "pennyfold://app/index.html?mini=1"};
    // Has the app's own origin but a label that no entry names, so only the label can cause its
    // refusal.
    const Caller other_window{"devtools", "devtools", true, "pennyfold://app/index.html"};
    // Carries the label main, yet comes from a foreign page: a matching label alone must not be
    // enough.
    const Caller remote{"main", "main", false, "https://evil.example.com/"};
    struct Case { const char* op; bool main, mini; };
    // Some neighbours differ on purpose: the internal maximize toggle is granted while the public
    // one isn't, and a window may ask whether it is visible but not show or hide itself.
    const Case cases[] = {
        {pf::platform::kOpEventListen, true, true},
        {pf::platform::kOpEventUnlisten, true, true},
        {pf::platform::kOpEventEmit, true, true},
        {pf::platform::kOpEventEmitTo, true, true},
        {pf::platform::kOpNotificationIsPermissionGranted, true, true},
        {pf::platform::kOpNotificationRequestPermission, true, true},
        {pf::platform::kOpNotificationNotify, true, true},
        {pf::platform::kOpWindowStartDragging, true, true},
        {pf::platform::kOpWindowInternalToggleMaximize, true, true},
        {pf::platform::kOpWindowToggleMaximize, false, false},
        {"window:is_visible", true, true},
        {"window:show", false, false},
        {"window:hide", false, false},
        {"window:set_position", false, false},
        {"window:set_size", false, false},
        {"window:set_focus", false, false},
        {"window:close", false, false},
        {"window:create", false, false},
        {"app:exit", false, false},
        {"app:hide", false, false},
        {"webview:create_webview_window", false, false},
        {"updater:check", false, false},
        {"updater:download_and_install", false, false},
        {"fs:read_file", false, false},
        {"open_url", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_platform_op(grants, c.op, main).is_ok(), c.main) << c.op << " main";
        EXPECT_EQ(check_platform_op(grants, c.op, mini).is_ok(), c.mini) << c.op << " mini";
        EXPECT_FALSE(check_platform_op(grants, c.op, other_window).is_ok()) << c.op;
        EXPECT_FALSE(check_platform_op(grants, c.op, remote).is_ok()) << c.op << " remote";
    }
    // The same name was refused above as a platform operation. Commands are judged by the caller's
    // page, so it passes here for main and fails for the remote caller.
    EXPECT_TRUE(check_command("open_url", main).is_ok());
    EXPECT_TRUE(check_command("selftest_note", mini).is_ok());
    EXPECT_FALSE(check_command("open_url", remote).is_ok());
}
