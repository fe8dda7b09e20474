/*
 * Produces a window icon of a requested size from the compiled-in square pictures. The loaders
 * settle the size and pass it with the group to icon_at, which picks one picture and either copies
 * it or resamples it into a new image owned by the caller. An empty group gives nullopt all the
 * way up.
 */
#include "manifest/window_icon.h"

#include <algorithm>

namespace pf::manifest {
namespace {
constexpr int kFallbackIconSize = 32;
}

int icon_size_metric() { return kFallbackIconSize; }

std::optional<IconImage> icon_at(const std::vector<IconPicture>& group, std::uint32_t width,
                                 std::uint32_t height) {
    if (group.empty() || width == 0 || height == 0) return std::nullopt;
    const IconPicture* pick = nullptr;
    for (const auto& p : group)
        if (p.size == width && p.size == height) { pick = &p; break; }
    // With sizes 16, 32 and 64, a request for 24 x 24 takes 32 and one for 100 x 100 takes 64. The
    // group is not empty here, so pick is set afterwards.
    if (!pick) {
        const std::uint32_t want = std::max(width, height);
        for (const auto& p : group)
            if (p.size >= want && (!pick || p.size < pick->size)) pick = &p;
        if (!pick)
            for (const auto& p : group)
                if (!pick || p.size > pick->size) pick = &p;
    }
    IconImage out;
    out.width = width;
    out.height = height;
    if (pick->size == width && pick->size == height) {
        out.rgba.assign(pick->rgba, pick->rgba + std::size_t(width) * height * 4);
        return out;
    }
    // Box filter from the picked picture; premultiplied so transparent
    // pixels do not bleed their colour into the edges.
    out.rgba.resize(std::size_t(width) * height * 4);
    const double sx = double(pick->size) / width, sy = double(pick->size) / height;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t x0 = std::uint32_t(x * sx), y0 = std::uint32_t(y * sy);
            // At least one source pixel is covered, so n is never 0 even when enlarging. From 64
            // to 32, x = 5 covers columns 10 and 11; from 16 to 32, x = 4 covers column 2 alone.
            const std::uint32_t x1 = std::max(x0 + 1, std::min(pick->size, std::uint32_t((x + 1) * sx)));
            const std::uint32_t y1 = std::max(y0 + 1, std::min(pick->size, std::uint32_t((y + 1) * sy)));
            double r = 0, g = 0, b = 0, a = 0;
            std::uint32_t n = 0;
            for (std::uint32_t yy = y0; yy < y1; ++yy)
                for (std::uint32_t xx = x0; xx < x1; ++xx) {
                    const std::uint8_t* p = pick->rgba + (std::size_t(yy) * pick->size + xx) * 4;
                    const double pa = p[3] / 255.0;
                    r += p[0] * pa; g += p[1] * pa; b += p[2] * pa; a += p[3];
                    ++n;
                }
            std::uint8_t* o = &out.rgba[(std::size_t(y) * width + x) * 4];
            const double alpha = a / n;
            const double cover = alpha / 255.0;
            // Dividing by the cover undoes the premultiplying: an opaque pixel of red 200 beside a
            // transparent one averages 100 at cover 0.5, giving 200 again. Zero cover gives 0
            // instead of a division by zero.
            auto chan = [&](double sum) {
                return std::uint8_t(cover > 0 ? std::clamp(sum / n / cover + 0.5, 0.0, 255.0) : 0);
            };
            o[0] = chan(r); o[1] = chan(g); o[2] = chan(b);
            o[3] = std::uint8_t(std::clamp(alpha + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

std::optional<IconImage> load_default_window_icon(int width_metric, int height_metric) {
    // Replaced before the cast below, which would turn a negative metric into a huge width. Each
    // side falls back on its own.
    const int w = width_metric > 0 ? width_metric : kFallbackIconSize;
    const int h = height_metric > 0 ? height_metric : kFallbackIconSize;
    return icon_at(icon_group(), std::uint32_t(w), std::uint32_t(h));
}

std::optional<IconImage> load_default_window_icon() {
    return load_default_window_icon(icon_size_metric(), icon_size_metric());
}

}  // namespace pf::manifest
