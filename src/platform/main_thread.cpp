/*
 * Compares the calling thread's id with the stored one and, on a mismatch, names the call before
 * aborting.
 */
#include "platform/main_thread.h"

#include <cstdio>
#include <cstdlib>

namespace pf::platform::detail {

void MainThread::check(const char* call) const {
#ifdef PF_THREAD_CHECKS
    if (is_current()) return;
    std::fprintf(stderr, "pennyfold: %s called off the main thread\n", call);
    std::fflush(stderr);
    std::abort();
#else
    (void)call;
#endif
}

}  // namespace pf::platform::detail
