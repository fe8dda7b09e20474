/*
 * Checks that work handed to run_on_own_thread runs on a thread with the stack size asked for,
 * that a thread which can't be created comes back as an error, and how an exit request is worded.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include "shell/run.h"

namespace {
// Must run inside the thread being measured, since it asks about pthread_self(); `out` has to
// point at a std::size_t.
void measure_stack(void* out) {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, static_cast<std::size_t*>(out));
    pthread_attr_destroy(&attr);
}
}  // namespace

TEST(Run, ManifestThreadHasAnEightMebibyteStack) {
    std::size_t size = 0;
    EXPECT_TRUE(pf::shell::run_on_own_thread(pf::shell::kManifestStackBytes, measure_stack, &size).is_ok());
    EXPECT_EQ(size, 8388608u);
}

TEST(Run, AThreadThatCannotBeMadeSaysWhy) {
    std::size_t size = 0;
    // Far beyond any address space: the system refuses the stack.
    const auto made = pf::shell::run_on_own_thread(std::size_t(1) << 62, measure_stack, &size);
    EXPECT_FALSE(made.is_ok());
    EXPECT_NE(made.error(), "");
    // Still zero, because measure_stack never ran.
    EXPECT_EQ(size, 0u);
}

TEST(Run, ExitRequestLines) {
    EXPECT_EQ(pf::shell::exit_requested_line(std::nullopt),
              "exit requested, code None (None means the last window closed or the system asked)");
    EXPECT_EQ(pf::shell::exit_requested_line(0),
              "exit requested, code Some(0) (None means the last window closed or the system asked)");
    EXPECT_EQ(pf::shell::exit_requested_line(3),
              "exit requested, code Some(3) (None means the last window closed or the system asked)");
}
