// The state every backend's Reply shares: answered at most once, or
// abandoned when the page goes away first. Thread-safe.
#pragma once
#include <functional>
#include <mutex>

#include "platform/once_signal.h"

namespace pf::platform::detail {

class AnswerOnce {
public:
    // True for exactly one caller of take() or abandon(): that caller answers.
    bool take() {
        std::lock_guard lock(mutex_);
        if (done_) return false;
        done_ = true;
        return true;
    }
    bool taken() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    // The handler runs at once when the page is already gone.
    void on_abandon(std::function<void()> handler) { abandoned_.on_fire(std::move(handler)); }
    // The page went away: true (and the handlers have run) unless already
    // answered. `first` runs before the handlers, only when abandoning.
    bool abandon(const std::function<void()>& first = nullptr) {
        {
            std::lock_guard lock(mutex_);
            if (done_) return false;
            done_ = true;
        }
        return abandoned_.fire(first);
    }

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    OnceSignal abandoned_;
};

}  // namespace pf::platform::detail
