/*
 * Works out where the mini window goes and whether a window exceeds its work area, purely from the
 * values passed in. Monitors, icons and pointers are in physical pixels, the mini window's size
 * and the margins in logical ones, so the placing functions multiply the latter by the chosen
 * monitor's scale. panel_point_on_screen turns a panel's reported position into the physical point
 * that place_mini_near_point expects.
 */
#include "shell/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf::shell {
namespace {

constexpr double kEdgeMargin = 8;  // logical pixels to the monitor's side edges
constexpr double kIconGap = 4;     // logical pixels between window and icon

// The right and bottom edges are excluded, so side by side monitors never both hold a point: x
// 1920 belongs to the one starting there.
bool holds(const MonitorBox& m, double px, double py) {
    return m.x <= px && px < m.x + m.width && m.y <= py && py < m.y + m.height;
}

}  // namespace

// Limits are tested before the cast, since casting an out-of-range double is undefined. -2.5 gives
// -3.
std::int32_t to_i32(double v) {
    if (std::isnan(v)) return 0;
    double r = std::round(v);  // halves away from zero
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::optional<std::pair<std::int32_t, std::int32_t>> place_mini(
    const std::vector<MonitorBox>& monitors, const IconBox& icon,
    std::optional<std::pair<double, double>> pointer, double mini_w, double mini_h) {
    if (monitors.empty()) return std::nullopt;
    const double cx = icon.x + icon.width / 2;
    const double cy = icon.y + icon.height / 2;
    const MonitorBox* chosen = nullptr;
    // The monitor under the pointer wins, then the one under the icon's centre, then the first.
    if (pointer) {
        for (const auto& m : monitors)
            if (holds(m, pointer->first, pointer->second)) { chosen = &m; break; }
    }
    if (!chosen) {
        for (const auto& m : monitors)
            if (holds(m, cx, cy)) { chosen = &m; break; }
    }
    if (!chosen) chosen = &monitors.front();
    const MonitorBox& m = *chosen;
    const double s = m.scale;
    const double left = m.x + kEdgeMargin * s;
    // Never below left, as std::clamp requires. On a 1920 wide monitor at scale 1, a 300 wide
    // window has right 1612; an icon centred at 1812 asks for 1662 and gets 1612.
    const double right = std::max(m.x + m.width - mini_w * s - kEdgeMargin * s, left);
    const double x = std::clamp(cx - mini_w * s / 2, left, right);
    // An icon in the monitor's lower half gets the window above it, otherwise below.
    const double y = (icon.y - m.y > m.height / 2) ? icon.y - mini_h * s - kIconGap * s
                                                   : icon.y + icon.height + kIconGap * s;
    return std::make_pair(to_i32(x), to_i32(y));
}

std::optional<std::pair<std::int32_t, std::int32_t>> place_mini_near_point(
    const std::vector<MonitorBox>& monitors, std::pair<double, double> point, double mini_w, double mini_h) {
    if (monitors.empty()) return std::nullopt;
    const auto [px, py] = point;
    const MonitorBox* chosen = &monitors.front();
    for (const auto& m : monitors)
        if (holds(m, px, py)) { chosen = &m; break; }
    const MonitorBox& m = *chosen;
    const Box work = m.work.value_or(Box{m.x, m.y, m.width, m.height});
    const double s = m.scale, w = mini_w * s, h = mini_h * s, margin = kEdgeMargin * s;
    // The bounds never cross: a work area too small for the window keeps its
    // left and top edges inside.
    const double left = work.x + margin;
    const double right = std::max(work.x + work.width - w - margin, left);
    const double top = work.y + margin;
    const double bottom = std::max(work.y + work.height - h - margin, top);
    const double x = std::clamp(px - w / 2, left, right);
    const double y = (py - m.y > m.height / 2) ? py - h - kIconGap * s : py + kIconGap * s;
    // With a work area 1040 high on a 1080 monitor, a point at y 1060 and a 400 high window ask
    // for 656; bottom is 632, which keeps it clear of the panel.
    return std::make_pair(to_i32(x), to_i32(std::clamp(y, top, bottom)));
}

std::optional<std::pair<double, double>> panel_point_on_screen(
    const std::vector<MonitorBox>& monitors, std::pair<double, double> sent,
    std::optional<std::pair<double, double>> pointer) {
    const auto [sx, sy] = sent;
    // A position of exactly 0, 0 is taken as none given.
    if (sx == 0 && sy == 0) return std::nullopt;
    std::optional<std::pair<double, double>> as_logical, as_physical;
    for (const auto& m : monitors) {
        const double s = m.scale > 0 ? m.scale : 1.0;
        // The sent point is tried both as logical and as physical pixels. At scale 2 on a 3840 by
        // 2160 monitor, 1000, 20 fits both, meaning 2000, 40 or itself.
        if (!as_logical && holds(MonitorBox{m.x / s, m.y / s, m.width / s, m.height / s}, sx, sy))
            as_logical = std::make_pair(sx * s, sy * s);
        if (!as_physical && holds(m, sx, sy)) as_physical = sent;
    }
    // With one reading it is used; with none the result is nullopt.
    if (!as_logical || !as_physical) return as_logical ? as_logical : as_physical;
    if (!pointer) return as_logical;
    auto distance = [&](std::pair<double, double> p) {
        return std::hypot(p.first - pointer->first, p.second - pointer->second);
    };
    // The reading nearer the pointer wins; a tie, like a missing pointer, goes to the logical one.
    return distance(*as_physical) < distance(*as_logical) ? as_physical : as_logical;
}

std::optional<std::pair<std::int32_t, std::int32_t>> place_mini_in_corner(
    const std::vector<MonitorBox>& monitors, double mini_w, double mini_h) {
    if (monitors.empty()) return std::nullopt;
    const MonitorBox& m = monitors.front();
    const Box work = m.work.value_or(Box{m.x, m.y, m.width, m.height});
    const double s = m.scale, w = mini_w * s, h = mini_h * s, margin = kEdgeMargin * s;
    // What panels take from each side. A 32 pixel top bar makes only cut_top nonzero, giving the
    // top right corner; with no cuts it is the bottom right.
    const double cut_left = work.x - m.x, cut_top = work.y - m.y;
    const double cut_right = (m.x + m.width) - (work.x + work.width);
    const double cut_bottom = (m.y + m.height) - (work.y + work.height);
    const double left = work.x + margin;
    const double right = std::max(work.x + work.width - w - margin, left);
    const double top = work.y + margin;
    const double bottom = std::max(work.y + work.height - h - margin, top);
    // A panel along the top or bottom keeps its tray at its right end; one
    // down a side, at its bottom end.
    const double x = cut_left > cut_right ? left : right;
    const double y = cut_top > cut_bottom ? top : bottom;
    return std::make_pair(to_i32(x), to_i32(y));
}

bool needs_maximise(std::uint32_t window_w, std::uint32_t window_h, std::uint32_t work_w,
                    std::uint32_t work_h) {
    // One side too large is enough; an exact fit is not.
    return window_w > work_w || window_h > work_h;
}

}  // namespace pf::shell
