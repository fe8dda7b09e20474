/*
 * Passes work to the loop through schedule_, checking alive_ both when it is posted and when it
 * runs.
 */
#include "platform/gtk/main_queue.h"

namespace pf::platform::gtk {

MainQueue::MainQueue(Schedule schedule) : schedule_(std::move(schedule)) {}

void MainQueue::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (!alive_) return;
    }
    // The closure shares ownership of the queue, so the second check is valid after other owners
    // let go.
    schedule_([self = shared_from_this(), work = std::move(work)] {
        if (self->alive()) work();
    });
}

bool MainQueue::alive() {
    std::lock_guard lock(mutex_);
    return alive_;
}

void MainQueue::close() {
    std::lock_guard lock(mutex_);
    alive_ = false;
}

}  // namespace pf::platform::gtk
