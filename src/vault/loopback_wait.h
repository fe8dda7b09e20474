// Waiting for the browser to come back: the first of a return, a cancel, the
// time limit and the caller's task being dropped ends the wait.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace pf::vault::loopback {

enum class WaitEnd { Returned, Cancelled, TimedOut, Dropped };

class WaitRace {
public:
    // The first end wins; later ones change nothing. Any thread.
    void finish(WaitEnd end) {
        {
            std::lock_guard<std::mutex> g(m_);
            if (end_) return;
            end_ = end;
        }
        cv_.notify_all();
    }

    // Blocks until some end has won or the limit has passed (the limit then
    // competes like any other end).
    WaitEnd wait(std::chrono::milliseconds limit) {
        {
            std::unique_lock<std::mutex> l(m_);
            if (cv_.wait_for(l, limit, [&] { return end_.has_value(); })) return *end_;
        }
        finish(WaitEnd::TimedOut);
        std::lock_guard<std::mutex> g(m_);
        return *end_;
    }

    std::optional<WaitEnd> ended() const {
        std::lock_guard<std::mutex> g(m_);
        return end_;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::optional<WaitEnd> end_;
};

using WaitRacePtr = std::shared_ptr<WaitRace>;

// The sending end of a one-shot cancel for a race: calling it, or dropping
// the last copy of it without calling, ends the race as cancelled.
inline std::function<void()> cancel_sender(const WaitRacePtr& race) {
    struct End {
        explicit End(WaitRacePtr r) : race(std::move(r)) {}
        End(const End&) = delete;
        End& operator=(const End&) = delete;
        ~End() { race->finish(WaitEnd::Cancelled); }
        WaitRacePtr race;
    };
    auto end = std::make_shared<End>(race);
    return [end] { end->race->finish(WaitEnd::Cancelled); };
}

// How long the browser waits may last; tests shorten them.
struct ReturnLimits {
    std::chrono::milliseconds sign_in{std::chrono::seconds(660)};
    std::chrono::milliseconds add_store{std::chrono::seconds(1860)};
    std::chrono::milliseconds head{std::chrono::seconds(10)};
};

ReturnLimits return_limits();
void set_return_limits_for_tests(const ReturnLimits& limits);

}  // namespace pf::vault::loopback
