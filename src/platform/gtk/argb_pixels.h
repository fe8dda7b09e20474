// Pixels in the byte order StatusNotifierItem icons travel in: ARGB32 in
// network byte order (A, R, G, B per pixel), rows packed.
#pragma once
#include <cstdint>
#include <vector>

namespace pf::platform::gtk {

// pixels: rows of `stride` bytes, `channels` bytes per pixel (R, G, B[, A]);
// a picture without alpha comes out opaque.
std::vector<std::uint8_t> argb_from_pixels(const std::uint8_t* pixels, int width, int height, int stride,
                                           int channels, bool alpha);

}  // namespace pf::platform::gtk
