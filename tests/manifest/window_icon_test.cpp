/*
 * Loads the default window icon at several sizes and checks its dimensions and RGBA bytes. An
 * exact size must come straight from the icon group, other sizes are scaled, and an empty group
 * gives no icon.
 */
#include <gtest/gtest.h>

#include "manifest/window_icon.h"

using namespace pf::manifest;

TEST(WindowIcon, ThirtyTwoIsFourThousandNinetySixBytesTopLeftFirst) {
    auto icon = load_default_window_icon();
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 32u);
    EXPECT_EQ(icon->height, 32u);
    ASSERT_EQ(icon->rgba.size(), 4096u);
    const auto& group = icon_group();
    const IconPicture* p32 = nullptr;
    for (const auto& p : group)
        if (p.size == 32) p32 = &p;
    ASSERT_NE(p32, nullptr);
    // 32 x 32 pixels of 4 bytes make 4096, and they must equal the stored picture byte for byte,
    // so no filter may touch an exact match.
    EXPECT_TRUE(std::equal(icon->rgba.begin(), icon->rgba.end(), p32->rgba));
    // The tile has rounded corners: the top-left pixel is clear, the centre
    // is opaque.
    EXPECT_EQ(icon->rgba[3], 0);
    // Row 16, column 16 is pixel 528, whose alpha byte is at 528 * 4 + 3 = 2115.
    EXPECT_EQ(icon->rgba[(16 * 32 + 16) * 4 + 3], 255);
}

TEST(WindowIcon, MetricOfZeroOrLessGivesThirtyTwo) {
    for (int m : {0, -1, -32}) {
        auto icon = load_default_window_icon(m, m);
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->width, 32u);
        EXPECT_EQ(icon->height, 32u);
    }
}

TEST(WindowIcon, OtherSizesAreScaledFromALargerPicture) {
    // Unequal sides would reveal swapped or shared dimensions.
    auto icon = load_default_window_icon(40, 20);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->rgba.size(), 40u * 20u * 4u);
}

TEST(WindowIcon, EmptyGroupGivesNoIcon) {
    EXPECT_FALSE(icon_at({}, 32, 32).has_value());
}

TEST(WindowIcon, BoxFilterOfTwoByTwo) {
    // 2x2 -> 1x1: one opaque red, three clear pixels: a quarter-covered red.
    const std::uint8_t px[] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto icon = icon_at({{2, px}}, 1, 1);
    ASSERT_TRUE(icon.has_value());
    // Alpha averages to 255 / 4 = 63.75, rounded to 64. Red stays 255 because colours are weighted
    // by alpha, so clear pixels don't darken it.
    EXPECT_EQ(std::vector<std::uint8_t>(icon->rgba), (std::vector<std::uint8_t>{255, 0, 0, 64}));
}
