/*
 * Commands are sent by name to a headless app, with JSON arguments and sometimes a window label,
 * and each answer is read back as a value or an error text. Side effects are checked separately:
 * addresses handed to the browser, window actions, log lines and the preferences file. The sign-in
 * slot is shared by the whole process, so the tests that fill it empty it before and after, and
 * the one that poisons it has to run after them. The readers of optional arguments are called
 * directly at the end, without an app.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/guarded.h"
#include "shell/dispatcher.h"
#include "support/shell_fixture.h"
#include "vault/pending_connect.h"

using pf::platform::headless::BrowserRecorder;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

class Dispatcher : public pf::test::ShellFixture {
protected:
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look the same to the comparisons below.
    std::string read_file(const std::string& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Built on each call because config_dir belongs to the fixture.
    std::string prefs_file() { return config_dir + "/updates.json"; }
};

// Takes the sign-in slot's lock, fails inside it, and so leaves it poisoned.
void poison_pending_connect() {
    // The exception has to leave with() while the lock is held; catching it inside the lambda
    // would poison nothing. It is dropped here because only the poisoned state is wanted.
    try {
        pf::vault::pending_connect().with([](auto&) -> int { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
    }
}
// Empties the slot so that a test starts without a connection. The assertion returns from this
// helper only, not from the test that called it, and a poisoned slot is then left as it was.
void clear_pending_connect() {
    auto slot = pf::vault::pending_connect().lock();
    ASSERT_FALSE(slot.poisoned()) << "use a fresh process for poisoned-slot tests";
    slot->reset();
}

}  // namespace

TEST(CommandTable, TwentyThreeNamesThirteenAtOnceTenTasks) {
    int tasks = 0, at_once = 0;
    for (auto name : pf::shell::kCommands) {
        // The result has three states: empty for an unknown name, true for a command that runs as
        // a task, false for one answered at once. The two counts, 10 and 13, must therefore move
        // together with the table whenever a command is added.
        auto t = pf::shell::runs_as_task(name);
        ASSERT_TRUE(t.has_value()) << name;
        (*t ? tasks : at_once)++;
    }
    EXPECT_EQ(tasks, 10);
    EXPECT_EQ(at_once, 13);
    for (const char* name : {"orvane_call", "orvane_connect", "orvane_status", "check_update", "restart_app"})
        EXPECT_TRUE(*pf::shell::runs_as_task(name)) << name;
}

TEST_F(Dispatcher, OnlyExactNamesAreHandled) {
    // Near misses in letter case, surrounding blanks, a cut-off name and a trailing line feed:
    // names are compared whole, with no trimming or folding.
    for (const char* name : {"Open_url", "open_URL", "open_url ", " open_url", "open_", "open", "selftest",
                             "orvane_", "update_prefs\n", ""}) {
        EXPECT_FALSE(pf::shell::runs_as_task(name).has_value()) << name;
        auto r = call(name, Json::object());
        ASSERT_TRUE(r->answered()) << name;
        EXPECT_FALSE(r->ok()) << name;
        // Searching for an empty string succeeds in any text, so the check would prove nothing for
        // the empty name.
        if (*name) {
            EXPECT_NE(r->error().find(name), std::string::npos) << r->error();
        }
    }
}

TEST_F(Dispatcher, BadArgumentsAreRejectedBeforeAnyBody) {
    BrowserRecorder browser;
    struct Case { const char* command; Json args; const char* key; };
    // Each row breaks one argument: absent, null or of the wrong type. Where a command takes two,
    // the other is usually given, so the error has to name the one at fault: {"store": "a"}
    // without a visitor must complain about `visitor`.
    const Case cases[] = {
        {"open_url", Json::object(), "url"},
        {"open_url", {{"url", 5}}, "url"},
        {"open_url", {{"url", nullptr}}, "url"},
        {"orvane_open_link", Json::object(), "url"},
        {"selftest_note", {{"text", Json::array()}}, "text"},
        {"set_update_prefs", Json::object(), "prefs"},
        {"orvane_profile", {{"store", "a"}}, "visitor"},
        {"orvane_profile", {{"visitor", "v"}}, "store"},
        {"orvane_call", {{"store", 1}, {"tool", "get_connection"}}, "store"},
        {"orvane_call", {{"store", "shop"}}, "tool"},
        {"orvane_add_store", {{"store", true}}, "store"},
    };
    for (const auto& c : cases) {
        auto r = call(c.command, c.args);
        ASSERT_TRUE(r->answered()) << c.command;
        EXPECT_FALSE(r->ok()) << c.command;
        // The backquotes matter: a bare "url" would already be found inside the command name
        // "open_url", and "store" inside "orvane_add_store".
        EXPECT_NE(r->error().find(std::string("`") + c.key + "`"), std::string::npos) << r->error();
        EXPECT_NE(r->error().find(c.command), std::string::npos) << r->error();
    }
    // The open_url and orvane_open_link rows would have left an entry here had a body run.
    EXPECT_TRUE(browser.opened().empty());
}

TEST_F(Dispatcher, OpenUrlAnswersThePolicy) {
    BrowserRecorder browser;
    auto ok = call("open_url", {{"url", "https://admin.shopify.com/store/x"}});
    EXPECT_TRUE(ok->ok());
    // Success with nothing to report is a JSON null.
    EXPECT_EQ(ok->value(), nullptr);
    auto refused = call("open_url", {{"url", "https://evil.example.com/path"}});
    EXPECT_EQ(refused->error(), "only Shopify's admin, its App Store and a store's home page can be opened");
    EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://admin.shopify.com/store/x"}));
    // This address passes the policy, so the opener is reached and its own failure text comes back
    // unchanged as the command's error.
    browser.fail_with("no browser here");
    EXPECT_EQ(call("open_url", {{"url", "https://shop.example.com/"}})->error(), "no browser here");
}

TEST_F(Dispatcher, OpenMainShowsTheMainWindow) {
    // The third argument is the label of the calling window. The log is compared in order: the
    // mini window goes away before the main one is shown, restored and focused.
    auto r = call("open_main", Json::object(), "mini");
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(app->log(), (std::vector<std::string>{"mini.hide", "main.show", "main.unminimize", "main.focus"}));
}

TEST_F(Dispatcher, SetUpdatePrefsTable) {
    // For a row with ok false the last two fields are not read; the expected result is then the
    // starting point set in the loop.
    struct Case { Json prefs; bool ok; bool check, download; };
    // An object is read by key and ignores unknown keys; an array is read by position, check first
    // and download second, with at most two entries. Whatever is left out becomes true instead of
    // keeping its old value: the loop starts with download off, yet {"autoCheck": false} ends with
    // download on.
    const Case cases[] = {
        {Json::object(), true, true, true},
        {{{"autoCheck", false}, {"other", 1}}, true, false, true},
        {Json::array({false}), true, false, true},
        {Json::array(), true, true, true},
        {Json::array({true, false}), true, true, false},
        {Json::array({true, true, true}), false, false, false},
        {{{"autoCheck", "no"}}, false, false, false},
        {nullptr, false, false, false},
        {"yes", false, false, false},
    };
    for (const auto& c : cases) {
        // A known starting point that every failing case must leave alone.
        ASSERT_TRUE(call("set_update_prefs", {{"prefs", {{"autoCheck", true}, {"autoDownload", false}}}})->ok());
        // Taken after the starting call, so a refused call can be shown to leave the file byte for
        // byte the same.
        const std::string before = read_file(prefs_file());
        // Created after the starting call, whose own log line would otherwise be counted.
        pf::test::LogTail tail;
        auto r = call("set_update_prefs", {{"prefs", c.prefs}});
        ASSERT_TRUE(r->answered()) << c.prefs.dump();
        EXPECT_EQ(r->ok(), c.ok) << c.prefs.dump() << " " << r->error();
        if (c.ok) {
            const Json want = {{"autoCheck", c.check}, {"autoDownload", c.download}};
            EXPECT_EQ(r->value(), want);
            EXPECT_EQ(call("update_prefs")->value(), want);
            // The file holds exactly the compact JSON text, with no line feed at its end.
            EXPECT_EQ(read_file(prefs_file()), want.dump());
            // Exactly one line is expected although update_prefs has run too, so reading the
            // choices must log nothing.
            EXPECT_EQ(tail.lines(), (std::vector<std::string>{
                std::string("update choices: check ") + (c.check ? "true" : "false") + ", download " +
                (c.download ? "true" : "false")}));
        } else {
            EXPECT_NE(r->error().find("`prefs`"), std::string::npos) << r->error();
            EXPECT_EQ(read_file(prefs_file()), before);
            EXPECT_EQ(call("update_prefs")->value(), Json({{"autoCheck", true}, {"autoDownload", false}}));
            EXPECT_TRUE(tail.lines().empty());
        }
    }
}

TEST_F(Dispatcher, SetUpdatePrefsWithUnwritableFileChangesNothing) {
    // The config folder is a plain file: the folder cannot be made.
    std::ofstream(config_dir) << "in the way";
    pf::test::LogTail tail;
    // The call's result is dropped on purpose: asking also consumes, and a leftover permit would
    // make the last check fail.
    updates.loop_wake.has_permit();  // take any earlier permit
    auto r = call("set_update_prefs", {{"prefs", {{"autoCheck", false}}}});
    EXPECT_FALSE(r->ok());
    EXPECT_FALSE(r->error().empty());
    // Both are still on, so the failed save was not kept in memory either; the update loop must
    // not be woken for it.
    EXPECT_EQ(call("update_prefs")->value(), Json({{"autoCheck", true}, {"autoDownload", true}}));
    EXPECT_TRUE(tail.lines().empty());
    EXPECT_FALSE(updates.loop_wake.has_permit());
}

TEST_F(Dispatcher, SetUpdatePrefsWithoutConfigFolder) {
    app->set_folders(std::nullopt, data_dir);
    // An empty object is a valid argument, so the error can only come from the absent folder.
    EXPECT_EQ(call("set_update_prefs", {{"prefs", Json::object()}})->error(), "no config folder");
}

TEST_F(Dispatcher, UpdatePrefsWithPoisonedLockAnswersBothOn) {
    {
        // The inner braces release the lock before the commands below need it.
        auto p = updates.prefs.lock();
        *p = pf::updates::Prefs{false, false};
        p.poison();
    }
    // The stored pair is false and false, but a poisoned value is not believed and both defaults
    // are answered.
    EXPECT_EQ(call("update_prefs")->value(), Json({{"autoCheck", true}, {"autoDownload", true}}));
    // Written to the file, but not stored over a poisoned lock.
    EXPECT_TRUE(call("set_update_prefs", {{"prefs", Json::array({false})}})->ok());
    EXPECT_EQ(read_file(prefs_file()), R"({"autoCheck":false,"autoDownload":true})");
    // A poisoned lock can still be taken and read, which shows the old pair untouched by the save.
    auto p = updates.prefs.lock();
    EXPECT_EQ(*p, (pf::updates::Prefs{false, false}));
}

TEST_F(Dispatcher, UpdateCommandsWithoutConfigurationAnswerOff) {
    // The answers below hold only without updater settings, so a fixture that gained some should
    // stop here with a clear failure.
    ASSERT_FALSE(pf::updates::updater_configured(manifest.plugins));
    for (const char* c : {"update_status", "check_update", "download_update"}) {
        auto r = call(c);
        ASSERT_TRUE(r->ok()) << c;
        EXPECT_EQ(r->value(), Json({{"state", "off"}})) << c;
    }
    // Restarting has no "off" answer: with nothing downloaded it is an error.
    EXPECT_EQ(call("restart_app")->error(), "no update is waiting");
}

TEST_F(Dispatcher, SelftestCommandsOutsideTheMode) {
    // The variable may be inherited from the environment the tests are started in, so it is
    // removed first.
    unsetenv("PEVEX_SELFTEST");
    EXPECT_EQ(call("selftest_wanted")->value(), false);
    EXPECT_EQ(call("selftest_shop")->value(), Json::array({nullptr, nullptr}));
    EXPECT_EQ(call("selftest_full")->value(), false);
    auto note = call("selftest_note", {{"text", "hello"}});
    EXPECT_TRUE(note->ok());
    EXPECT_EQ(note->value(), nullptr);
    // The note was accepted with a null answer, yet nothing of it may reach the log.
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(Dispatcher, ConnectReopenNeedsAnAddress) {
    BrowserRecorder browser;
    clear_pending_connect();
    EXPECT_EQ(call("orvane_connect_reopen")->error(), "failed: no connection is being made");
    // A connection now exists but has no address yet, which is answered like no connection at all.
    // The temporary lock ends with this statement, so the next command can take it.
    pf::vault::pending_connect().lock()->emplace();
    EXPECT_EQ(call("orvane_connect_reopen")->error(), "failed: no connection is being made");
    (*pf::vault::pending_connect().lock())->url = "https://auth.example.com/authorize?x=1";
    auto r = call("orvane_connect_reopen");
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->value(), nullptr);
    EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://auth.example.com/authorize?x=1"}));
    clear_pending_connect();
}

TEST_F(Dispatcher, ConnectCancelFiresOnce) {
    clear_pending_connect();
    // Cancelling with an empty slot is a success, not an error.
    EXPECT_EQ(call("orvane_connect_cancel")->value(), nullptr);
    int fired = 0;
    {
        // The lock is held only inside the braces, since the cancel command has to take it as
        // well.
        auto slot = pf::vault::pending_connect().lock();
        slot->emplace();
        (*slot)->cancel = [&] { ++fired; };
        (*slot)->url = "https://auth.example.com/a";
    }
    EXPECT_EQ(call("orvane_connect_cancel")->value(), nullptr);
    // The second cancel finds the callback already used up, so the count stays at 1, while the
    // connection and its address remain in the slot.
    EXPECT_EQ(call("orvane_connect_cancel")->value(), nullptr);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ((*pf::vault::pending_connect().lock())->url, "https://auth.example.com/a");
    // The connection must not outlive this test: its callback was given a reference to the local
    // counter, and later tests expect an empty slot.
    clear_pending_connect();
}

// Last in this program: it leaves the process-wide slot poisoned.
TEST_F(Dispatcher, ZZPoisonedSignInSlot) {
    poison_pending_connect();
    EXPECT_EQ(call("orvane_connect_reopen")->error(), "failed: poisoned lock: another task failed inside");
    // Reopening reports the poisoned slot, but cancelling still answers with plain success.
    auto r = call("orvane_connect_cancel");
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->value(), nullptr);
}

TEST_F(Dispatcher, TasksAnswerFromTheirOwnThread) {
    // A task's answer arrives after the dispatcher has returned.
    auto r = app->call("main", "orvane_status", Json::object());
    // At most 2000 rounds of 5 ms, about ten seconds, so a lost answer fails the test instead of
    // hanging it. Each round pumps the app's loop before waiting. Whether the command succeeded is
    // not checked, only that it answered.
    for (int i = 0; i < 2000 && !r->answered(); ++i) {
        pump();
        r->wait(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(r->answered());
}

TEST(ArgumentReaders, OptionalStringTakesNullAsAbsent) {
    using pf::shell::read_optional_string;
    struct Case { Json args; bool ok; std::optional<std::string> value; };
    // Absent and null both give a successful, empty result; an empty string is a value of its own;
    // any other type is a failure.
    const Case cases[] = {
        {Json::object(), true, std::nullopt},
        {{{"store", nullptr}}, true, std::nullopt},
        {{{"store", "shop-1"}}, true, "shop-1"},
        {{{"store", ""}}, true, ""},
        {{{"store", 7}}, false, std::nullopt},
        {{{"store", Json::object()}}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = read_optional_string("orvane_call", c.args, "store");
        ASSERT_EQ(r.is_ok(), c.ok) << c.args.dump();
        if (c.ok) {
            EXPECT_EQ(r.value(), c.value) << c.args.dump();
        } else {
            EXPECT_NE(r.error().find("`store`"), std::string::npos);
        }
    }
}

TEST(ArgumentReaders, OptionalJsonPassesAnythingButNull) {
    using pf::shell::read_optional_json;
    // Two layers are unwrapped: value() opens the successful outcome, has_value() asks whether an
    // argument was given. A caller therefore cannot tell null from absent.
    EXPECT_FALSE(read_optional_json("orvane_call", {{"args", nullptr}}, "args").value().has_value());
    EXPECT_FALSE(read_optional_json("orvane_call", Json::object(), "args").value().has_value());
    EXPECT_EQ(read_optional_json("orvane_call", {{"args", 5}}, "args").value(), Json(5));
    EXPECT_EQ(read_optional_json("orvane_call", {{"args", {{"a", 1}}}}, "args").value(), Json({{"a", 1}}));
}
