/*
 * Checks that GALLIVM_PERF becomes nopt only when it is absent, and that a value already there is
 * kept and reported with false. The variable belongs to the whole test process, so its earlier
 * state is noted first.
 */
#include "platform/gtk/shader_compiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pf::platform::gtk {
namespace {

TEST(ShaderCompiles, AsksForQuickCompilesUnlessTheUserChoseTheDriversFlags) {
    const char* before = std::getenv("GALLIVM_PERF");
    // Holds its own copy, because changing the variable may invalidate what getenv returned.
    std::string saved = before ? before : "";

    ::unsetenv("GALLIVM_PERF");
    EXPECT_TRUE(prefer_quick_shader_compiles());
    ASSERT_NE(std::getenv("GALLIVM_PERF"), nullptr);
    EXPECT_STREQ(std::getenv("GALLIVM_PERF"), "nopt");

    for (const char* user : {"brilinear", ""}) {
        ::setenv("GALLIVM_PERF", user, 1);
        EXPECT_FALSE(prefer_quick_shader_compiles()) << user;
        EXPECT_STREQ(std::getenv("GALLIVM_PERF"), user);
    }

    if (before) ::setenv("GALLIVM_PERF", saved.c_str(), 1);
    else ::unsetenv("GALLIVM_PERF");
}

}  // namespace
}  // namespace pf::platform::gtk
