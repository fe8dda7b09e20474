// Which thread is a backend's main thread, and the check that a call that must
// come from it does. Checking builds (test and debug builds, PF_THREAD_CHECKS)
// end the process with a message naming the call, so a test catches a call
// from the wrong thread where it happens; other builds do not check.
#pragma once
#include <atomic>
#include <thread>

namespace pf::platform::detail {

class MainThread {
public:
    // The calling thread becomes the main thread (the headless backend: the
    // thread that pumps it).
    void adopt() { id_.store(std::this_thread::get_id()); }
    bool is_current() const { return id_.load() == std::this_thread::get_id(); }
    // call: what was called, e.g. "App::create_window".
    void check(const char* call) const;

private:
    std::atomic<std::thread::id> id_{std::this_thread::get_id()};
};

}  // namespace pf::platform::detail
