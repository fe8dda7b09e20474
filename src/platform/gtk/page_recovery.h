// What a window does when its page's web process ends or its page cannot
// draw: early on the path first chosen, the program tries the other path
// once; later, a crashed page is loaded again in a fresh web process, a few
// times in a row at most (a page that has run a while since starts the count
// again). Plain logic, so it can be tested without a display.
#pragma once
#include <chrono>

namespace pf::platform::gtk {

enum class Recovery { SwitchPath, Reload, GiveUp };

class PageRecovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kReloadsInARow = 3;
    // A crash sooner than this after the program started counts against the path.
    static constexpr std::chrono::seconds kEarly{45};
    // A page that ran this long since the last crash starts the count again.
    static constexpr std::chrono::seconds kSettled{120};

    explicit PageRecovery(Clock::time_point started) : started_(started) {}

    Recovery web_process_ended(Clock::time_point now, bool can_switch) {
        if (can_switch && now - started_ < kEarly) return Recovery::SwitchPath;
        if (reloads_ > 0 && now - last_crash_ >= kSettled) reloads_ = 0;
        last_crash_ = now;
        if (reloads_ >= kReloadsInARow) return Recovery::GiveUp;
        ++reloads_;
        return Recovery::Reload;
    }
    Recovery cannot_draw(bool can_switch) const { return can_switch ? Recovery::SwitchPath : Recovery::GiveUp; }
    int reloads() const { return reloads_; }

private:
    Clock::time_point started_;
    Clock::time_point last_crash_{};
    int reloads_ = 0;
};

}  // namespace pf::platform::gtk
