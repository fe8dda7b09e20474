// Fired when the page that started a task goes away (reload, navigation, the
// web process ending): the task then ends early and cleans up after itself.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pf {

class DropSignal {
public:
    void fire() {
        std::vector<std::function<void()>> handlers;
        {
            std::lock_guard<std::mutex> g(m_);
            if (fired_) return;
            fired_ = true;
            handlers.swap(handlers_);
        }
        for (auto& h : handlers) h();
    }
    bool fired() const {
        std::lock_guard<std::mutex> g(m_);
        return fired_;
    }
    // Runs handler at once when already fired.
    void on_fire(std::function<void()> handler) {
        {
            std::lock_guard<std::mutex> g(m_);
            if (!fired_) { handlers_.push_back(std::move(handler)); return; }
        }
        handler();
    }
private:
    mutable std::mutex m_;
    bool fired_ = false;
    std::vector<std::function<void()>> handlers_;
};
using DropSignalPtr = std::shared_ptr<DropSignal>;

}  // namespace pf
