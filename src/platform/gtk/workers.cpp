/*
 * Threads sleep on one condition variable until the shared, mutex-guarded queue holds a job or
 * stop_ is set.
 */
#include "platform/gtk/workers.h"

namespace pf::platform::gtk {

Workers::Workers(int n) {
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

void Workers::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void Workers::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // With stop_ set and two jobs queued, both are still taken before any thread returns.
            if (stop_ && jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so other threads can take jobs meanwhile and a job may itself call
        // submit().
        job();
    }
}

}  // namespace pf::platform::gtk
