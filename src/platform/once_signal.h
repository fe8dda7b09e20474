// A signal that fires at most once: its handlers run on the firing thread, a
// handler added later runs at once. Thread-safe. The page going away before a
// call is answered is one, so the reply and the task it started share it.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace pf::platform {

class OnceSignal {
public:
    // True for the one caller that fires it; `first` runs before the handlers.
    bool fire(const std::function<void()>& first = nullptr) {
        std::vector<std::function<void()>> handlers;
        {
            std::lock_guard lock(mutex_);
            if (fired_) return false;
            fired_ = true;
            handlers.swap(handlers_);
        }
        if (first) first();
        for (auto& h : handlers) h();
        return true;
    }
    bool fired() const {
        std::lock_guard lock(mutex_);
        return fired_;
    }
    void on_fire(std::function<void()> handler) {
        if (!handler) return;
        {
            std::lock_guard lock(mutex_);
            if (!fired_) {
                handlers_.push_back(std::move(handler));
                return;
            }
        }
        handler();
    }

private:
    mutable std::mutex mutex_;
    bool fired_ = false;
    std::vector<std::function<void()>> handlers_;
};

}  // namespace pf::platform
