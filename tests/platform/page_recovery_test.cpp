/*
 * Checks which recovery the page gets from when its process ended and whether another path may
 * still be tried. Each test starts its own PageRecovery at the fixed t0 and passes later times in
 * by hand, so the time limits are crossed without sleeping.
 */
#include "platform/gtk/page_recovery.h"

#include <gtest/gtest.h>

namespace {

using pf::platform::gtk::PageRecovery;
using pf::platform::gtk::Recovery;
using namespace std::chrono_literals;

const PageRecovery::Clock::time_point t0{};

TEST(PageRecovery, AnEarlyCrashTriesTheOtherPathOnlyWhenItMay) {
    struct Case {
        std::chrono::seconds after;
        bool can_switch;
        Recovery expected;
    } cases[] = {
        {5s, true, Recovery::SwitchPath},
        {5s, false, Recovery::Reload},   // the user's own variables, or the second try already
        {PageRecovery::kEarly + 1s, true, Recovery::Reload},
    };
    for (const auto& c : cases) {
        PageRecovery r(t0);
        EXPECT_EQ(r.web_process_ended(t0 + c.after, c.can_switch), c.expected) << c.after.count();
    }
}

TEST(PageRecovery, ReloadsAFewTimesInARowThenGivesUpUntilThePageHasRunAWhile) {
    PageRecovery r(t0);
    auto now = t0 + 10min;
    for (int i = 0; i < PageRecovery::kReloadsInARow; ++i, now += 10s)
        EXPECT_EQ(r.web_process_ended(now, false), Recovery::Reload) << i;
    // One crash past kReloadsInARow: with can_switch false no other path is left to try.
    EXPECT_EQ(r.web_process_ended(now, false), Recovery::GiveUp);
    EXPECT_EQ(r.web_process_ended(now + 10s, false), Recovery::GiveUp);
    EXPECT_EQ(r.web_process_ended(now + 10s + PageRecovery::kSettled, false), Recovery::Reload);
    // The quiet stretch starts the count over, so this reload is the first of a new row, not one
    // more on the old count.
    EXPECT_EQ(r.reloads(), 1);
}

TEST(PageRecovery, APageThatCannotDrawTriesTheOtherPathOnce) {
    PageRecovery r(t0);
    EXPECT_EQ(r.cannot_draw(true), Recovery::SwitchPath);
    EXPECT_EQ(r.cannot_draw(false), Recovery::GiveUp);
}

}  // namespace
