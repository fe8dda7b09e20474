/*
 * Keeps the update loop's wake-up, the queue for update passes and the published status. LoopWake
 * holds one flag under its mutex, while OpLock numbers its callers and serves them in that order.
 * A status passes from set_status to the log, then publish_status stores it and hands it to the
 * emit hook after the status lock is released.
 */
#include "updates/updates.h"

#include "base/lifecycle_log.h"

namespace pf::updates {

void LoopWake::notify() {
    {
        std::lock_guard<std::mutex> g(m_);
        permit_ = true;
    }
    cv_.notify_all();
}

// The flag is the wait's predicate, so an earlier notify ends the wait at once and a spurious
// wake-up does not. A timeout clears the flag too.
bool LoopWake::wait_for(std::chrono::steady_clock::duration timeout) {
    std::unique_lock<std::mutex> g(m_);
    bool woken = cv_.wait_for(g, timeout, [this] { return permit_; });
    permit_ = false;
    return woken;
}

bool LoopWake::has_permit() {
    std::lock_guard<std::mutex> g(m_);
    return permit_;
}

void OpLock::lock() { lock_unless({}); }

// A free lock is taken without asking give_up. give_up runs with m_ held, so it must not call back
// into this lock.
bool OpLock::lock_unless(const std::function<bool()>& give_up) {
    std::unique_lock<std::mutex> g(m_);
    const std::uint64_t ticket = next_ticket_++;
    while (serving_ != ticket) {
        if (give_up && give_up()) {
            // The number stays in the queue, so unlock has to step over it; otherwise serving_
            // would stop at a ticket nobody waits for.
            abandoned_.insert(ticket);
            return false;
        }
        cv_.wait(g);
    }
    return true;
}

void OpLock::recheck() {
    // Taking the mutex orders this after a waiter's last look at give_up, so
    // the wake-up cannot fall between that look and its wait.
    { std::lock_guard<std::mutex> g(m_); }
    cv_.notify_all();
}

// Needs m_ held. When ticket 4 is released and 5 and 6 were abandoned, serving_ moves on to 7.
void OpLock::skip_abandoned() {
    while (abandoned_.erase(serving_)) ++serving_;
}

bool OpLock::try_lock() {
    std::lock_guard<std::mutex> g(m_);
    // Equal counters mean that nobody holds the lock and nobody is queued.
    if (serving_ != next_ticket_) return false;
    ++next_ticket_;
    return true;
}

void OpLock::unlock() {
    {
        std::lock_guard<std::mutex> g(m_);
        ++serving_;
        skip_abandoned();
    }
    cv_.notify_all();
}

void Updates::log_line(const std::string& message) {
    if (log)
        log(message);
    else
        pf::lifecycle_log(message);
}

namespace {

bool non_empty_text_or_list(const nlohmann::json& v) {
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    if (v.is_array()) return !v.empty();
    return false;
}

}  // namespace

bool updater_configured(const nlohmann::json& plugin_settings) {
    if (!plugin_settings.is_object()) return false;
    auto entry = plugin_settings.find("updater");
    if (entry == plugin_settings.end() || !entry->is_object()) return false;
    auto key = entry->find("pubkey");
    auto endpoints = entry->find("endpoints");
    if (key == entry->end() || endpoints == entry->end()) return false;
    return non_empty_text_or_list(*key) && non_empty_text_or_list(*endpoints);
}

UpdateStatus set_status(Updates& updates, const UpdateStatus& status) {
    updates.log_line("update: " + status_json(status));
    return publish_status(updates, status);
}

UpdateStatus publish_status(Updates& updates, const UpdateStatus& status) {
    {
        auto access = updates.current_status.lock();
        if (!access.poisoned()) *access = status;
    }
    if (updates.emit) {
        try {
            updates.emit(kMainWindow, kStatusEvent, status_value(status));
        } catch (...) {
            // A failure to emit is ignored.
        }
    }
    return status;
}

std::optional<std::string> ready_version(Updates& updates) {
    auto access = updates.ready_update.lock();
    if (access.poisoned() || !access->has_value()) return std::nullopt;
    return (*access)->update.version;
}

}  // namespace pf::updates
