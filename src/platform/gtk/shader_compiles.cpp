#include "platform/gtk/shader_compiles.h"

#include <cstdlib>

namespace pf::platform::gtk {
namespace {

// Mesa's tuning flags for its LLVM-based software drivers; "nopt" skips the
// optimisation passes before code generation. Measured on the software
// renderer with a fresh shader cache: the shop's first frame 7.5 s -> 3.4 s,
// the steady frame time the same within the run's noise. Compiled shaders
// land in Mesa's disk cache either way, so later starts skip the compiles.
constexpr const char kDriverVariable[] = "GALLIVM_PERF";
constexpr const char kQuickCompiles[] = "nopt";

}  // namespace

bool prefer_quick_shader_compiles() {
    if (std::getenv(kDriverVariable)) return false;
    return ::setenv(kDriverVariable, kQuickCompiles, 0) == 0;
}

}  // namespace pf::platform::gtk
