// The program's own icon: made at build time from art/icon/ and compiled in
// as a set of sizes; the default window icon is taken from it at the
// system's icon size. Nothing here fails loudly: no icon means no icon.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace pf::manifest {

// width*height*4 bytes: red, green, blue, alpha; rows from the top, no padding.
struct IconImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// One picture of the compiled-in icon group.
struct IconPicture {
    std::uint32_t size;            // square: size x size
    const std::uint8_t* rgba;      // size*size*4 bytes
};

// The compiled-in group, smallest first (empty when the build made none).
const std::vector<IconPicture>& icon_group();

// The system's icon size; GTK has no metric, so the usual 32 of the desktop.
int icon_size_metric();

// The picture of the group that fits width x height: the exact size when the
// group has it, else the smallest larger one (or the largest) scaled with a
// box filter. nullopt when the group is empty or the size is not positive.
std::optional<IconImage> icon_at(const std::vector<IconPicture>& group, std::uint32_t width,
                                 std::uint32_t height);

// At the metric, or 32 x 32 when the metric is 0 or less; nullopt when the
// program carries no icon.
std::optional<IconImage> load_default_window_icon(int width_metric, int height_metric);
std::optional<IconImage> load_default_window_icon();

}  // namespace pf::manifest
