/*
 * Plays the user's and the system's part against the headless app and compares the exact window
 * calls that the shell makes in reply. The first group covers closing, focus and second starts,
 * the Tray group covers clicks, placement and the menu, and the Setup group covers what on_setup
 * does at start. The pattern is to bring the windows into a state, clear the app's log, act once
 * and compare the log. The order of the entries counts, and so does any extra call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/setup.h"
#include "shell/tray.h"
#include "shell/windows.h"
#include "support/shell_fixture.h"
#include "vault/shell_hooks.h"

using pf::platform::Monitor;
using pf::platform::Rect;
using pf::platform::TrayClick;
using pf::platform::TrayEvent;
using Strings = std::vector<std::string>;

namespace {
class Windows : public pf::test::ShellFixture {};
}  // namespace

TEST_F(Windows, StartWithMainShownCentredAndMiniHidden) {
    auto main = app->window_state("main");
    auto mini = app->window_state("mini");
    // ASSERT and not EXPECT, since both states are dereferenced below.
    ASSERT_TRUE(main && mini);
    EXPECT_TRUE(main->visible);
    EXPECT_FALSE(mini->visible);
    EXPECT_TRUE(main->record.center);
    EXPECT_EQ(main->record.url, "index.html");
    EXPECT_EQ(mini->record.url, "index.html?mini=1");
    EXPECT_EQ(main->record.title, "Pennyfold");
    EXPECT_TRUE(mini->record.transparent && mini->record.skip_taskbar && mini->record.always_on_top);
    EXPECT_FALSE(mini->record.decorations || mini->record.resizable);
    EXPECT_EQ(main->record.min_width, 900.0);
}

TEST_F(Windows, ClosingMainOnlyHidesIt) {
    app->set_tray(pf::shell::make_tray_setup(shell));  // a panel shows the icon
    app->clear_log();
    // True means that the close was prevented: the window still exists afterwards and is merely
    // hidden.
    EXPECT_TRUE(app->request_close("main"));
    EXPECT_EQ(app->log(), Strings{"main.hide"});
    ASSERT_TRUE(app->window("main"));
    EXPECT_FALSE(app->window_state("main")->visible);
    EXPECT_TRUE(log->lines().empty());
}

// With no icon on any panel a hidden window could be neither seen nor quit:
// the close minimises it, a second start brings it back, and once a panel
// shows the icon the close hides it again.
TEST_F(Windows, ClosingMainWithoutATrayIconMinimisesIt) {
    EXPECT_TRUE(app->request_close("main"));  // no tray at all yet
    EXPECT_EQ(app->log(), Strings{"main.minimize"});

    app->set_tray(pf::shell::make_tray_setup(shell));
    app->set_tray_shown(false);
    app->set_tray_shown(false);
    app->clear_log();
    EXPECT_TRUE(app->request_close("main"));
    EXPECT_EQ(app->log(), Strings{"main.minimize"});
    auto main = app->window_state("main");
    // A minimised window still counts as visible, which is what sets this apart from the hide
    // above.
    EXPECT_TRUE(main->visible && main->minimized);
    pf::shell::on_second_instance(*app);
    EXPECT_FALSE(app->window_state("main")->minimized);

    app->set_tray_shown(true);
    app->clear_log();
    EXPECT_TRUE(app->request_close("main"));
    EXPECT_EQ(app->log(), Strings{"main.hide"});
    app->set_tray_shown(false);
    // The missing icon is logged once for the whole sequence, although it was reported as not
    // shown three times and two closes ended in a minimise.
    EXPECT_EQ(log->lines(), (Strings{pf::shell::kNoTrayLine, pf::shell::kSecondStartLine}));
}

TEST_F(Windows, ClosingMiniIsNotPrevented) {
    // False lets the close go ahead, so the window is destroyed and can't be looked up any more.
    EXPECT_FALSE(app->request_close("mini"));
    EXPECT_EQ(app->window("mini"), nullptr);
}

TEST_F(Windows, MiniHidesWhenItLosesTheFocus) {
    app->window("mini")->show();
    app->clear_log();
    // Gaining the focus must do nothing; the rule acts on the loss alone, and at the end of the
    // test on the mini window alone.
    app->set_focused("mini", true);
    EXPECT_TRUE(app->log().empty());
    app->set_focused("mini", false);
    EXPECT_EQ(app->log(), Strings{"mini.hide"});
    app->clear_log();
    app->set_focused("main", false);
    EXPECT_TRUE(app->log().empty());
}

TEST_F(Windows, SecondStartLogsAndBringsMainForward) {
    app->set_minimized("main", true);
    app->window("mini")->show();
    app->clear_log();
    pf::shell::on_second_instance(*app);
    // This is the full sequence for bringing main forward. The mini window goes first, and the
    // focus comes last, when main is shown and no longer minimised.
    EXPECT_EQ(app->log(), (Strings{"mini.hide", "main.show", "main.unminimize", "main.focus"}));
    EXPECT_EQ(log->lines(), Strings{"started again while running: showed the window instead"});
    EXPECT_FALSE(app->window_state("main")->minimized);
}

// A start from a launcher that shows launch feedback: its token focuses the
// window, which ends the feedback.
TEST_F(Windows, SecondStartWithALaunchTokenFocusesWithIt) {
    // Without a tray this close minimises main, so the start below has something to undo.
    app->request_close("main");
    app->clear_log();
    pf::shell::on_second_instance(*app, "xfce4-panel-42-host-pennyfold-0_TIME1234");
    EXPECT_EQ(app->log(), (Strings{"mini.hide", "main.show", "main.unminimize",
                                   "main.focus launch=xfce4-panel-42-host-pennyfold-0_TIME1234"}));
    EXPECT_EQ(log->lines(), Strings{pf::shell::kSecondStartLine});
}

// A click on a notification (the main window was put away, which is when
// the page notifies) brings the main window forward, with the server's
// activation token when it gave one.
TEST_F(Windows, ANotificationsClickBringsMainForward) {
    const std::pair<std::string, std::string> cases[] = {{"", "main.focus"},
                                                         {"wl-token-7", "main.focus launch=wl-token-7"}};
    for (const auto& [token, focus] : cases) {
        // Puts main away and shows mini again in every round, since the click before it reversed
        // both.
        app->request_close("main");
        app->window("mini")->show();
        app->clear_log();
        app->click_notification(token);
        EXPECT_EQ(app->log(), (Strings{"mini.hide", "main.show", "main.unminimize", focus})) << token;
    }
}

TEST_F(Windows, ShowMainWindowWithoutMainOnlyHidesMini) {
    app->request_close("mini");
    app->clear_log();
    // A headless app with only the small window.
    pf::platform::AppConfig config;
    // A second app next to the fixture's own, with no handlers set, so the logged call comes from
    // show_main_window itself.
    auto lone = pf::platform::headless::make_app(config);
    pf::platform::WindowRecord record;
    record.label = "mini";
    lone->create_window(record);
    lone->window("mini")->show();
    lone->clear_log();
    pf::shell::show_main_window(*lone);
    EXPECT_EQ(lone->log(), Strings{"mini.hide"});
}

// ---- tray ----

namespace {
// Adds a tray and fixed geometry: a 1920x1080 monitor whose bottom 40 pixels are outside the work
// area, and a mini window of 380x528 at scale 1. The positions expected in the tests are worked
// out from these numbers.
class Tray : public pf::test::ShellFixture {
protected:
    void SetUp() override {
        // Has to come first, because it creates the app and the shell used below.
        ShellFixture::SetUp();
        app->set_tray(pf::shell::make_tray_setup(shell));
        app->set_monitors({Monitor{"m", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0}});
        app->set_window_rect("mini", {0, 0, 380, 528}, 1.0);
        app->clear_log();
    }
    // The default icon starts at y 1050, inside the strip below the work area, as on a bottom
    // panel.
    TrayEvent left_click(Rect icon = {1700, 1050, 24, 24}) { return {TrayClick::Left, icon, std::nullopt}; }
};
}  // namespace

TEST_F(Tray, SetupHasTooltipIconAndTwoItems) {
    const auto* setup = app->tray();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->tooltip, "Pennyfold");
    EXPECT_EQ(setup->icon_name, "pennyfold");
    ASSERT_EQ(setup->menu.size(), 2u);
    EXPECT_EQ(setup->menu[0].id, "open");
    EXPECT_EQ(setup->menu[0].text, "Open Pennyfold");
    EXPECT_EQ(setup->menu[1].id, "quit");
    EXPECT_EQ(setup->menu[1].text, "Quit");
    EXPECT_EQ(setup->icon_width, 32);
    // 4096 bytes are 32 rows of 32 pixels with 4 bytes each.
    EXPECT_EQ(setup->icon_rgba.size(), 4096u);
}

// Main is visible from the start, so the click goes to main; the tests below close it first to
// reach the mini window.
TEST_F(Tray, LeftClickWithMainShownBringsMainForward) {
    app->click_tray(left_click());
    EXPECT_EQ(app->log(), (Strings{"mini.hide", "main.show", "main.unminimize", "main.focus"}));
}

TEST_F(Tray, LeftClickWithMainHiddenPlacesAndShowsMini) {
    // With the tray set this close hides main, and a hidden main is what makes the click open the
    // mini window.
    app->request_close("main");
    app->set_pointer(std::make_pair(1710, 1060));
    app->clear_log();
    app->click_tray(left_click());
    // Centred on the icon (1712 - 190), above it: 1050 - 528 - 4.
    EXPECT_EQ(app->log(), (Strings{"mini.position 1522 518", "mini.show", "mini.focus"}));
}

TEST_F(Tray, LeftClickWhileMiniIsShownHidesIt) {
    app->request_close("main");
    // Shown by hand, so the click finds it open and acts as a toggle.
    app->window("mini")->show();
    app->clear_log();
    app->click_tray(left_click());
    EXPECT_EQ(app->log(), Strings{"mini.hide"});
}

TEST_F(Tray, WithoutIconRectThePointerStandsIn) {
    app->request_close("main");
    app->set_pointer(std::make_pair(960, 10));
    app->clear_log();
    // An empty rectangle means that the icon's place is unknown. The pointer at 960, 10 then gives
    // x = 960 - 190 = 770. There is no room for 528 pixels above it, so the window goes below, at
    // y = 10 + 4 = 14.
    app->click_tray(left_click({0, 0, 0, 0}));
    EXPECT_EQ(app->log(), (Strings{"mini.position 770 14", "mini.show", "mini.focus"}));
}

// A panel that gives only its click point: the point it names places the
// window, wherever the pointer is by the time the call arrives, and the
// window keeps clear of the panel (work area 0..1040).
TEST_F(Tray, ThePanelsClickPointPlacesTheWindow) {
    app->request_close("main");
    app->set_pointer(std::make_pair(1300, 9));
    // The first point gives x = 1400 - 190 = 1210. Placed above the point, y would be 1070 - 528 -
    // 4 = 538 and the window would end at 1066, past the work area, so y becomes 1040 - 528 - 8 =
    // 504. The second has room only below: 700 - 190 = 510 and 5 + 4 = 9.
    const std::pair<std::pair<int, int>, std::string> cases[] = {
        {{1400, 1070}, "mini.position 1210 504"}, {{700, 5}, "mini.position 510 9"}};
    for (const auto& [point, want] : cases) {
        // Hidden again each round, or the second click would close the window instead of placing
        // it.
        app->window("mini")->hide();
        app->clear_log();
        app->click_tray({TrayClick::Left, {0, 0, 0, 0}, point});
        EXPECT_EQ(app->log(), (Strings{want, "mini.show", "mini.focus"})) << want;
    }
}

// The small window beside a StatusNotifierItem panel's icon at scale 1 and
// 2, whichever unit the panel sends its point in; a panel that names no
// place leaves it to the pointer, and without one to the panel's corner.
TEST_F(Tray, ThePanelsPointAtEveryScale) {
    using Point = std::optional<std::pair<int, int>>;
    struct Case {
        const char* name;
        double scale;
        std::pair<int, int> sent;
        Point pointer;
        std::string want;
    };
    const Monitor one{"m", {0, 0, 1440, 900}, {0, 0, 1440, 876}, 1.0};
    const Monitor two{"m", {0, 0, 2880, 1800}, {0, 0, 2880, 1752}, 2.0};
    // The gap to the edge of the work area is 8 at scale 1 and 16 at scale 2. At scale 1 the
    // corner is 1440 - 380 - 8 = 1052 and 876 - 528 - 8 = 340; at scale 2 it is 2880 - 760 - 16 =
    // 2104 and 1752 - 1056 - 16 = 680. The logical point 1356 has to be doubled to 2712 first:
    // taken as it is, it would give x = 1356 - 380 = 976. The pointer at x 200 would put the
    // window at -180, so it stops at 16.
    const std::vector<Case> cases = {
        {"scale 1", 1.0, {1400, 890}, std::make_pair(1400, 890), "mini.position 1052 340"},
        {"scale 2, logical point", 2.0, {1356, 883}, std::make_pair(2712, 1767), "mini.position 2104 680"},
        {"scale 2, physical point", 2.0, {2712, 1767}, std::make_pair(2712, 1767), "mini.position 2104 680"},
        {"scale 2, (0, 0): the pointer", 2.0, {0, 0}, std::make_pair(200, 1780), "mini.position 16 680"},
        {"scale 2, (0, 0), no pointer: the corner", 2.0, {0, 0}, std::nullopt, "mini.position 2104 680"},
        {"scale 1, off-screen, no pointer: the corner", 1.0, {-5, 4000}, std::nullopt, "mini.position 1052 340"},
    };
    app->request_close("main");
    for (const auto& c : cases) {
        app->set_monitors({c.scale == 1.0 ? one : two});
        // The window's size is in physical pixels, so it grows with the scale, to 760x1056 at
        // scale 2.
        app->set_window_rect("mini", {0, 0, int(380 * c.scale), int(528 * c.scale)}, c.scale);
        app->set_pointer(c.pointer);
        app->window("mini")->hide();
        app->clear_log();
        // The point goes in the fourth field, the one for points whose unit is unknown; the third,
        // used in the test above, stays empty.
        TrayEvent click{TrayClick::Left, {}, std::nullopt, c.sent};
        app->click_tray(click);
        EXPECT_EQ(app->log(), (Strings{c.want, "mini.show", "mini.focus"})) << c.name;
    }
}

// Main is put away first, so a click wrongly taken as a left click would show up as mini being
// placed.
TEST_F(Tray, OtherClicksAreIgnored) {
    app->request_close("main");
    app->clear_log();
    app->click_tray({TrayClick::Right, {1700, 1050, 24, 24}, std::nullopt});
    app->click_tray({TrayClick::Double, {1700, 1050, 24, 24}, std::nullopt});
    EXPECT_TRUE(app->log().empty());
}

TEST_F(Tray, MenuOpenAndQuit) {
    app->request_close("main");
    app->clear_log();
    app->choose_tray_menu("open");
    EXPECT_EQ(app->log(), (Strings{"mini.hide", "main.show", "main.unminimize", "main.focus"}));
    app->clear_log();
    // Items are chosen by id and not by label, and the case matters: "Quit" is the text, "quit"
    // the id.
    app->choose_tray_menu("Quit");
    EXPECT_TRUE(app->log().empty());
    app->choose_tray_menu("quit");
    // Runs the queued work, so that the exit and its log line are there to check.
    pump();
    EXPECT_EQ(app->exit_code(), 0);
    EXPECT_EQ(log->lines(), (Strings{"quit chosen from the menu-bar menu",
                                     "exit requested, code Some(0) (None means the last window closed or the system asked)"}));
}

// An exit asked for by the system carries no code, while Quit in the menu gives Some(0); the log
// keeps the two apart.
TEST_F(Tray, SystemExitIsLoggedWithoutCode) {
    app->system_exit();
    pump();
    EXPECT_EQ(log->lines(), Strings{"exit requested, code None (None means the last window closed or the system asked)"});
}

// ---- setup hook ----

namespace {
class Setup : public pf::test::ShellFixture {};
}  // namespace

TEST_F(Setup, LogsStartedSetsHooksAndBuildsTheTray) {
    pf::shell::on_setup(shell);
    EXPECT_EQ(log->lines(), Strings{"started"});
    EXPECT_NE(app->tray(), nullptr);
    ASSERT_TRUE(bool(pf::vault::shell_hooks().emit));
    pf::vault::shell_hooks().emit("orvane-returned", {{"ok", true}});
    pump();
    auto events = app->events();
    // One event for each of the two windows, since `emit` names no target.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "orvane-returned");
}

TEST_F(Setup, StoreAddedGoesToMainAndLeavesTheSmallWindowOpen) {
    pf::shell::on_setup(shell);
    app->window("mini")->show();
    app->window("main")->hide();
    const auto& hooks = pf::vault::shell_hooks();
    ASSERT_TRUE(bool(hooks.emit_to) && bool(hooks.focus_main_window));
    // Unlike show_main_window, this hook leaves the mini window open, which the last line checks.
    hooks.focus_main_window();
    hooks.emit_to("main", "orvane-store-added", {{"result", "added"}});
    pump();
    auto events = app->events();
    // A single event this time: emit_to reaches only the window it names.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].target, "main");
    EXPECT_TRUE(app->window_state("main")->visible);
    EXPECT_TRUE(app->window_state("mini")->visible);
}

TEST_F(Setup, MaximiseRuleTable) {
    struct Case { int work_w, work_h; bool maximised; };
    // The window is 1440x900. It is maximised when the work area is smaller in either direction,
    // even by one pixel, and an exact fit is left alone.
    const Case cases[] = {{1366, 728, true}, {1920, 1040, false}, {1440, 900, false}, {1439, 900, true}, {1440, 899, true}};
    for (const auto& c : cases) {
        // The monitor is 40 pixels taller than its work area, so 1440x899 sits on a 939 pixel high
        // screen and is still maximised: the work area decides, not the screen.
        app->set_monitors({Monitor{"m", {0, 0, c.work_w, c.work_h + 40}, {0, 0, c.work_w, c.work_h}, 1.0}});
        app->set_window_rect("main", {0, 0, 1440, 900}, 1.0);
        app->clear_log();
        pf::shell::maximise_if_oversized(*app);
        EXPECT_EQ(app->log() == Strings{"main.maximize"}, c.maximised) << c.work_w << "x" << c.work_h;
    }
}

TEST_F(Setup, PrefsAreReadFromTheFile) {
    struct Case { const char* text; bool check, download; };
    // With no file both settings are on, and a field left out counts as on. Text after the JSON
    // makes the whole file void, so its autoCheck false is ignored as well. A list is read by
    // position, and white space around it does no harm.
    const Case cases[] = {
        {nullptr, true, true},
        {R"({"autoCheck":false})", false, true},
        {R"({"autoCheck":false} x)", true, true},
        {" [false,false]\n", false, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(config_dir);
        if (c.text) {
            std::filesystem::create_directories(config_dir);
            std::ofstream(config_dir + "/updates.json") << c.text;
        }
        pf::shell::on_setup(shell);
        // `updates` is the same object in every round, so the third case also shows that on_setup
        // puts the defaults back over the false read before it.
        auto p = pf::updates::read_prefs(updates);
        EXPECT_EQ(p.auto_check, c.check) << (c.text ? c.text : "<none>");
        EXPECT_EQ(p.auto_download, c.download) << (c.text ? c.text : "<none>");
    }
}

TEST(SetupRecords, SelftestGivesTheMainPageItsQuery) {
    const auto m = pf::manifest::build_app_manifest().value();
    EXPECT_EQ(pf::shell::to_window_record(m.windows[0], true).url, "index.html?selftest=1");
    EXPECT_EQ(pf::shell::to_window_record(m.windows[0], false).url, "index.html");
    // The second window keeps its own query even in self-test mode; only the main page is
    // switched.
    EXPECT_EQ(pf::shell::to_window_record(m.windows[1], true).url, "index.html?mini=1");
}

TEST_F(Setup, WithoutAnIconTheTrayIsBuiltWithoutOne) {
    // Works because the shell points at this manifest and on_setup reads it afterwards.
    manifest.default_icon.reset();
    pf::shell::on_setup(shell);
    ASSERT_NE(app->tray(), nullptr);
    EXPECT_TRUE(app->tray()->icon_rgba.empty());
    EXPECT_EQ(app->tray()->menu.size(), 2u);
}
