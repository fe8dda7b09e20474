// Pure decisions about where windows go: the small window beside the tray
// icon, and whether the main window must be maximised to fit its monitor.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pf::shell {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

struct MonitorBox {
    double x = 0, y = 0, width = 0, height = 0;  // whole monitor, physical pixels
    double scale = 1.0;                          // physical per logical pixel
    std::optional<Box> work = std::nullopt;      // less the panels' struts; the whole monitor when unknown
};

struct IconBox {
    double x = 0, y = 0, width = 0, height = 0;  // the tray icon on the screen
};

// Logical size of the small window when its size cannot be read.
inline constexpr double kMiniWidth = 380, kMiniHeight = 528;

// The small window's outer position (physical pixels) beside the icon, on the
// monitor under the pointer, else the one holding the icon's centre, else the
// first; nullopt when there are no monitors. mini_w/mini_h are logical.
std::optional<std::pair<std::int32_t, std::int32_t>> place_mini(
    const std::vector<MonitorBox>& monitors, const IconBox& icon,
    std::optional<std::pair<double, double>> pointer, double mini_w, double mini_h);

// The small window's outer position (physical pixels) for a panel that gives
// only the point of the click: on the monitor holding the point (else the
// first), above the point in the monitor's lower half and below it in the
// upper half, wholly inside the monitor's work area, 8 logical pixels from
// its edges, so that it never covers the panel the click came from.
std::optional<std::pair<std::int32_t, std::int32_t>> place_mini_near_point(
    const std::vector<MonitorBox>& monitors, std::pair<double, double> point, double mini_w, double mini_h);

// A StatusNotifierItem panel's click point in physical pixels, or nullopt
// when it names no place. Panels send logical pixels (GTK and Qt panels on a
// scaled screen) or physical ones; a point read in one unit that lies on a
// monitor counts, and when both readings do, the one nearer the pointer
// (logical without a pointer). (0, 0), which some panels send for every
// click, and a point on no monitor name no place.
std::optional<std::pair<double, double>> panel_point_on_screen(
    const std::vector<MonitorBox>& monitors, std::pair<double, double> sent,
    std::optional<std::pair<double, double>> pointer);

// The small window's outer position when nothing says where the click was:
// in the corner of the first monitor's work area nearest its panel (the
// side the work area is cut from most; bottom right when nothing is cut),
// 8 logical pixels from the work area's edges.
std::optional<std::pair<std::int32_t, std::int32_t>> place_mini_in_corner(
    const std::vector<MonitorBox>& monitors, double mini_w, double mini_h);

// Strictly wider or taller than the work area; equal sizes do not count.
bool needs_maximise(std::uint32_t window_w, std::uint32_t window_h, std::uint32_t work_w,
                    std::uint32_t work_h);

// Rounds half away from zero and saturates to int32; NaN gives 0.
std::int32_t to_i32(double v);

}  // namespace pf::shell
