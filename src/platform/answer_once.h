// The state every backend's Reply shares: answered at most once, or
// abandoned when the page goes away first. Thread-safe.
#pragma once
#include <functional>
#include <mutex>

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
    void on_abandon(std::function<void()> handler) {
        {
            std::lock_guard lock(mutex_);
            if (!abandoned_) {
                handler_ = std::move(handler);
                return;
            }
        }
        if (handler) handler();
    }
    // The page went away: true (and the handler has run) unless already
    // answered. `first` runs before the handler, only when abandoning.
    bool abandon(const std::function<void()>& first = nullptr) {
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex_);
            if (done_) return false;
            done_ = abandoned_ = true;
            handler = std::move(handler_);
        }
        if (first) first();
        if (handler) handler();
        return true;
    }

private:
    mutable std::mutex mutex_;
    bool done_ = false, abandoned_ = false;
    std::function<void()> handler_;
};

}  // namespace pf::platform::detail
