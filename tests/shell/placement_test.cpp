#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/placement.h"

using pf::shell::IconBox;
using pf::shell::MonitorBox;
using pf::shell::needs_maximise;
using pf::shell::place_mini;

namespace {
struct PlaceCase {
    const char* name;
    std::vector<MonitorBox> monitors;
    IconBox icon;
    std::optional<std::pair<double, double>> pointer;
    double w, h;
    std::optional<std::pair<int, int>> want;
};
}  // namespace

TEST(PlaceMini, Table) {
    const MonitorBox hi{0, 0, 1920, 1080, 1.5};
    const MonitorBox left{-1280, 0, 1280, 1024, 1.0};
    const MonitorBox primary{0, 0, 1920, 1080, 1.0};
    const std::vector<PlaceCase> cases = {
        {"lower half, clamped right", {hi}, {1700, 1040, 24, 40}, std::make_pair(1710.0, 1050.0), 380, 528, {{1338, 242}}},
        {"top taskbar, clamped left", {hi}, {100, 0, 24, 40}, std::make_pair(110.0, 10.0), 380, 528, {{12, 46}}},
        {"monitor left of primary", {primary, left}, {-100, 984, 24, 40}, std::nullopt, 380, 528, {{-388, 452}}},
        {"exact middle goes below", {primary}, {900, 540, 20, 20}, std::nullopt, 380, 528, {{720, 564}}},
        {"narrow monitor: left bound", {{0, 0, 300, 800, 1.0}}, {100, 700, 20, 20}, std::nullopt, 380, 528, {{8, 168}}},
        {"pointer chooses the monitor", {primary, left}, {-100, 984, 24, 40}, std::make_pair(50.0, 50.0), 380, 528, {{8, 452}}},
        {"nothing holds icon or pointer: first", {left, primary}, {5000, 5000, 24, 40}, std::make_pair(9000.0, 0.0), 380, 528, {{-388, 4468}}},
        {"right edge is outside (half-open)", {primary, left}, {-100, 984, 24, 40}, std::make_pair(1920.0, 5.0), 380, 528, {{-388, 452}}},
        {"no monitors", {}, {0, 0, 24, 24}, std::nullopt, 380, 528, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = place_mini(c.monitors, c.icon, c.pointer, c.w, c.h);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->first, c.want->first) << c.name;
            EXPECT_EQ(got->second, c.want->second) << c.name;
        }
    }
}

TEST(PlaceMini, RoundsHalvesAwayFromZeroAndSaturates) {
    using pf::shell::to_i32;
    EXPECT_EQ(to_i32(2.5), 3);
    EXPECT_EQ(to_i32(-2.5), -3);
    EXPECT_EQ(to_i32(2.4), 2);
    EXPECT_EQ(to_i32(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_i32(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(to_i32(std::nan("")), 0);
}

TEST(Maximise, OnlyStrictlyLarger) {
    struct Case { std::uint32_t w, h, ww, wh; bool want; };
    const Case cases[] = {
        {1440, 900, 1440, 900, false}, {1441, 900, 1440, 900, true}, {1440, 901, 1440, 900, true},
        {1440, 900, 1366, 728, true},  {1440, 900, 1920, 1040, false}, {0, 0, 0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(needs_maximise(c.w, c.h, c.ww, c.wh), c.want) << c.w << "x" << c.h;
}
