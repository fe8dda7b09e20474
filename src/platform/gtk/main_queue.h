// Posts work into the main loop. Shared with replies and workers, which may
// outlive the App; once the queue is closed, posted work is dropped, and work
// posted earlier but not yet run is dropped when its turn comes. Nothing here
// names the toolkit, so the queue is tested without a display.
#pragma once
#include <functional>
#include <memory>
#include <mutex>

namespace pf::platform::gtk {

class MainQueue : public std::enable_shared_from_this<MainQueue> {
public:
    // Hands one closure to the loop, to run once on its thread.
    using Schedule = std::function<void(std::function<void()>)>;

    // The default main loop's idle (main_queue_glib.cpp).
    MainQueue();
    explicit MainQueue(Schedule schedule);

    // Any thread. Runs `work` on the loop unless the queue is closed by then.
    void post(std::function<void()> work);
    bool alive();
    // Drops everything posted from now on and everything not yet run.
    void close();

private:
    Schedule schedule_;
    std::mutex mutex_;
    bool alive_ = true;
};

}  // namespace pf::platform::gtk
