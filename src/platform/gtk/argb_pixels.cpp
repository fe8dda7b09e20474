/*
 * Turns R, G, B[, A] rows into packed A, R, G, B bytes; bad sizes give an empty vector.
 */
#include "platform/gtk/argb_pixels.h"

#include <cstddef>

namespace pf::platform::gtk {

std::vector<std::uint8_t> argb_from_pixels(const std::uint8_t* pixels, int width, int height, int stride,
                                           int channels, bool alpha) {
    if (!pixels || width <= 0 || height <= 0 || channels < (alpha ? 4 : 3)) return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Source rows may be padded, output rows are not: with width 5, 3 channels and stride
            // 16, row 1 starts at byte 16 here and at byte 20 in out.
            const std::uint8_t* p = pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
            std::uint8_t* q = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            q[0] = alpha ? p[3] : 255;
            q[1] = p[0];
            q[2] = p[1];
            q[3] = p[2];
        }
    }
    return out;
}

}  // namespace pf::platform::gtk
