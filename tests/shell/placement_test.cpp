/*
 * Tables of screen layouts are fed to pure placement functions, and the resulting top-left corner
 * is compared in physical pixels. The window size is given in logical pixels, 380 by 528, and is
 * multiplied by the scale of the chosen monitor, as are the margins. A position may come from an
 * icon's box, from a click point or from the work area alone; without monitors there is none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/placement.h"

using pf::shell::IconBox;
using pf::shell::MonitorBox;
using pf::shell::needs_maximise;
using pf::shell::place_mini;

namespace {
// The size w by h is logical, while the boxes, the pointer and the wanted corner are physical. An
// empty want means that no place can be given.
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
    // At scale 1.5 the window is 570 by 792, the edge margin 12 and the gap to the icon 6. In the
    // first row the icon's centre, 1712, less 285 gives 1427, which is cut to 1920 - 570 - 12 =
    // 1338; the top is 1040 - 792 - 6 = 242.
    const MonitorBox hi{0, 0, 1920, 1080, 1.5};
    // Lies left of the primary monitor, so its x values are negative and its right edge is at 0.
    const MonitorBox left{-1280, 0, 1280, 1024, 1.0};
    const MonitorBox primary{0, 0, 1920, 1080, 1.0};
    // The icon's top edge decides the side: at 540 on a 1080 high monitor it is not past the
    // middle, so the window goes below, at 540 + 20 + 4 = 564. The pointer picks the monitor
    // before the icon does, and the first one is the fallback. Only x is kept inside the monitor:
    // an icon at y 5000 gives 4468. If the window is too wide, the left margin wins.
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
        // Must be fatal, because the wanted pair is dereferenced below whenever a place was found.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->first, c.want->first) << c.name;
            EXPECT_EQ(got->second, c.want->second) << c.name;
        }
    }
}

// A panel that names only the click point, with the click inside the panel:
// the window lies inside the work area on the click's side, 8 px from the
// work area's edges, never over the panel.
TEST(PlaceMiniNearPoint, StaysInsideTheWorkArea) {
    using pf::shell::Box;
    using pf::shell::place_mini_near_point;
    struct Case {
        const char* name;
        std::vector<MonitorBox> monitors;
        std::pair<double, double> point;
        std::optional<std::pair<int, int>> want;
    };
    // One 1440 by 900 screen at scale 1 whose work area varies; an empty one means the panel's
    // place is unknown.
    auto screen = [](std::optional<Box> work) { return MonitorBox{0, 0, 1440, 900, 1.0, work}; };
    const MonitorBox second{1440, 0, 1920, 1080, 1.0, Box{1440, 0, 1920, 1040}};
    // Unlike placement by icon, y is clamped too. With a bottom panel the click at 890 would give
    // 890 - 528 - 4 = 358, but the work area ends at 876, so 876 - 528 - 8 = 340 is used. If the
    // area is lower than the window, the top margin wins and the bottom hangs out.
    const std::vector<Case> cases = {
        {"panel at the bottom", {screen(Box{0, 0, 1440, 876})}, {1400, 890}, {{1052, 340}}},
        {"panel at the top", {screen(Box{0, 24, 1440, 876})}, {700, 5}, {{510, 32}}},
        {"panel on the left", {screen(Box{24, 0, 1416, 900})}, {10, 800}, {{32, 268}}},
        {"panel on the right", {screen(Box{0, 0, 1416, 900})}, {1430, 100}, {{1028, 104}}},
        {"click clear of the panel keeps the gap", {screen(Box{0, 0, 1440, 876})}, {700, 800}, {{510, 268}}},
        {"scale 2: margins and size double", {{0, 0, 2880, 1800, 2.0, Box{0, 0, 2880, 1752}}}, {2800, 1780}, {{2104, 680}}},
        {"work area unknown: the whole monitor", {screen(std::nullopt)}, {1400, 890}, {{1052, 358}}},
        {"the click's monitor, not the first", {screen(Box{0, 0, 1440, 876}), second}, {3300, 1060}, {{2972, 504}}},
        {"work area lower than the window: top edge inside", {screen(Box{0, 0, 1440, 400})}, {700, 890}, {{510, 8}}},
        {"point on no monitor: the first", {screen(Box{0, 0, 1440, 876}), second}, {-50, 890}, {{8, 340}}},
        {"no monitors", {}, {10, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = place_mini_near_point(c.monitors, c.point, 380, 528);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(*got, *c.want) << c.name;
        }
    }
}

// A StatusNotifierItem panel's point, read in the unit the panel used: at
// scale 2 a GTK panel sends logical pixels, some send physical ones; (0, 0)
// and points on no monitor name no place.
TEST(PanelPoint, ReadInThePanelsUnit) {
    using pf::shell::panel_point_on_screen;
    using Point = std::pair<double, double>;
    // The sent point is in an unknown unit; pointer is the mouse position in physical pixels, if
    // known; want is physical as well.
    struct Case {
        const char* name;
        std::vector<MonitorBox> monitors;
        Point sent;
        std::optional<Point> pointer;
        std::optional<Point> want;
    };
    const MonitorBox one{0, 0, 1440, 900, 1.0};
    const MonitorBox beside{1440, 0, 1920, 1080, 1.0};
    const MonitorBox two{0, 0, 2880, 1800, 2.0};
    // At scale 2 a point such as (1000, 40) fits the screen both as sent and doubled to (2000,
    // 80). The reading nearer the pointer is taken; without a pointer the point counts as logical.
    // (2712, 1767) doubled would be off the monitor, so it can only be physical.
    const std::vector<Case> cases = {
        {"scale 1: as sent", {one}, {1400, 890}, Point{1400, 890}, Point{1400, 890}},
        {"scale 1, second monitor", {one, beside}, {3000, 1070}, std::nullopt, Point{3000, 1070}},
        {"scale 2, logical beside the pointer", {two}, {1356, 883}, Point{2712, 1767}, Point{2712, 1766}},
        {"scale 2, logical, no pointer", {two}, {1356, 883}, std::nullopt, Point{2712, 1766}},
        {"scale 2, physical (off the logical screen)", {two}, {2712, 1767}, Point{2712, 1767}, Point{2712, 1767}},
        {"scale 2, physical in the top left, pointer there", {two}, {1000, 40}, Point{1002, 38}, Point{1000, 40}},
        {"scale 2, logical in the top left, pointer there", {two}, {1000, 40}, Point{2001, 79}, Point{2000, 80}},
        {"(0, 0) names no place", {two}, {0, 0}, Point{2712, 1767}, std::nullopt},
        {"off every monitor", {one, beside}, {-40, 5000}, Point{100, 100}, std::nullopt},
        {"no monitors", {}, {100, 100}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(panel_point_on_screen(c.monitors, c.sent, c.pointer), c.want) << c.name;
}

// Nothing says where the click was: the corner of the work area nearest its
// panel, at scale 1 and 2.
TEST(PlaceMiniInCorner, NearestThePanel) {
    using pf::shell::Box;
    using pf::shell::place_mini_in_corner;
    struct Case {
        const char* name;
        std::vector<MonitorBox> monitors;
        std::optional<std::pair<int, int>> want;
    };
    // The window goes to the right unless the panel is on the left, and to the bottom unless the
    // panel is at the top. For the left panel x is 48 + 8 = 56 and y is 900 - 528 - 8 = 364. At
    // scale 2 the top panel gives 48 + 16 = 64.
    const std::vector<Case> cases = {
        {"panel at the bottom", {{0, 0, 1440, 900, 1.0, Box{0, 0, 1440, 876}}}, {{1052, 340}}},
        {"panel at the top", {{0, 0, 1440, 900, 1.0, Box{0, 24, 1440, 876}}}, {{1052, 32}}},
        {"panel on the left", {{0, 0, 1440, 900, 1.0, Box{48, 0, 1392, 900}}}, {{56, 364}}},
        {"no panel known: bottom right", {{0, 0, 1440, 900, 1.0}}, {{1052, 364}}},
        {"scale 2, panel at the top", {{0, 0, 2880, 1800, 2.0, Box{0, 48, 2880, 1752}}}, {{2104, 64}}},
        {"scale 2, panel at the bottom", {{0, 0, 2880, 1800, 2.0, Box{0, 0, 2880, 1752}}}, {{2104, 680}}},
        {"no monitors", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(place_mini_in_corner(c.monitors, 380, 528), c.want) << c.name;
}

TEST(PlaceMini, RoundsHalvesAwayFromZeroAndSaturates) {
    using pf::shell::to_i32;
    EXPECT_EQ(to_i32(2.5), 3);
    EXPECT_EQ(to_i32(-2.5), -3);
    EXPECT_EQ(to_i32(2.4), 2);
    // Out-of-range values stop at the limits and NaN becomes 0, since a plain cast of either to an
    // integer is undefined in C++.
    EXPECT_EQ(to_i32(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_i32(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(to_i32(std::nan("")), 0);
}

TEST(Maximise, OnlyStrictlyLarger) {
    struct Case { std::uint32_t w, h, ww, wh; bool want; };
    // One side being larger is enough, as 1441 against 1440 shows; a window that fits exactly is
    // left alone.
    const Case cases[] = {
        {1440, 900, 1440, 900, false}, {1441, 900, 1440, 900, true}, {1440, 901, 1440, 900, true},
        {1440, 900, 1366, 728, true},  {1440, 900, 1920, 1040, false}, {0, 0, 0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(needs_maximise(c.w, c.h, c.ww, c.wh), c.want) << c.w << "x" << c.h;
}
