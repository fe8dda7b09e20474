#include "platform/gtk/raster_threads.h"

#include <cstdlib>

namespace pf::platform::gtk {
namespace {

// llvmpipe's thread count; 0 would rasterize on the page's own thread.
constexpr const char kDriverVariable[] = "LP_NUM_THREADS";
constexpr const char kRasterThreads[] = "2";

}  // namespace

bool cap_software_raster_threads() {
    if (std::getenv(kDriverVariable)) return false;
    return ::setenv(kDriverVariable, kRasterThreads, 0) == 0;
}

}  // namespace pf::platform::gtk
