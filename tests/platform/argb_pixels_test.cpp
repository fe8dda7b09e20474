/*
 * Converts small RGB and RGBA pictures to bytes in alpha, red, green, blue order and compares the
 * whole result. Output rows are packed, whatever the input stride.
 */
#include "platform/gtk/argb_pixels.h"

#include <gtest/gtest.h>

namespace pf::platform::gtk {
namespace {

struct Case {
    const char* name;
    std::vector<std::uint8_t> pixels;
    int width, height, stride, channels;
    bool alpha;
    std::vector<std::uint8_t> want;
};

// In "padded rows" a row has one 4-byte pixel and a stride of 8, so the 9s are skipped and the
// second row starts at byte 8. Without alpha, 255 is filled in. Alpha with only three channels, or
// a picture of no size, gives an empty result.
TEST(ArgbPixels, ReordersEachPixelAndSkipsRowPadding) {
    const Case cases[] = {
        {"rgba", {10, 20, 30, 40, 50, 60, 70, 80}, 2, 1, 8, 4, true, {40, 10, 20, 30, 80, 50, 60, 70}},
        {"rgb is opaque", {10, 20, 30, 40, 50, 60}, 2, 1, 6, 3, false, {255, 10, 20, 30, 255, 40, 50, 60}},
        {"padded rows", {1, 2, 3, 4, 9, 9, 9, 9, 5, 6, 7, 8, 9, 9, 9, 9}, 1, 2, 8, 4, true, {4, 1, 2, 3, 8, 5, 6, 7}},
        {"rgb rows padded to 4 bytes", {1, 2, 3, 0, 4, 5, 6, 0}, 1, 2, 4, 3, false, {255, 1, 2, 3, 255, 4, 5, 6}},
        {"alpha without a fourth byte", {1, 2, 3}, 1, 1, 3, 3, true, {}},
        {"no size", {}, 0, 0, 0, 4, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(argb_from_pixels(c.pixels.empty() ? nullptr : c.pixels.data(), c.width, c.height, c.stride,
                                   c.channels, c.alpha),
                  c.want)
            << c.name;
}

}  // namespace
}  // namespace pf::platform::gtk
