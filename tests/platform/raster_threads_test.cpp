/*
 * Checks that LP_NUM_THREADS is set to 2 only when it is absent, with the return value telling
 * whether that was done. The test works on the process's real environment, so it notes the old
 * value before changing it.
 */
#include "platform/gtk/raster_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pf::platform::gtk {
namespace {

TEST(RasterThreads, CapsTheSoftwareRasterizerUnlessTheUserChoseItsThreads) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied, since the pointer from getenv may not outlive the setenv and unsetenv calls below.
    std::string saved = before ? before : "";

    ::unsetenv("LP_NUM_THREADS");
    EXPECT_TRUE(cap_software_raster_threads());
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "2");

    for (const char* user : {"16", "0", ""}) {
        ::setenv("LP_NUM_THREADS", user, 1);
        EXPECT_FALSE(cap_software_raster_threads()) << user;
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), user);
    }

    if (before) ::setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else ::unsetenv("LP_NUM_THREADS");
}

}  // namespace
}  // namespace pf::platform::gtk
