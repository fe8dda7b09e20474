// The shell's one record of update state, created once at start and shared by
// the update loop and the update commands.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/guarded.h"
#include "updates/http.h"
#include "updates/prefs.h"
#include "updates/status.h"

namespace pf::updates {

// The updater's settings as a check ran with them (from the manifest's
// updater entry; see updater.h for how they are read).
struct UpdaterSettings {
    std::vector<std::string> endpoints;
    std::string pubkey;                  // Base64 of a minisign public-key file
    bool require_signed_version = true;
    std::string app_version;             // the running version, compared against
    std::optional<std::string> ca_file;  // trusted instead of the system store (test builds)
    TransferLimits manifest_limits;
    TransferLimits download_limits;
};

// What a check found and did not download.
struct FoundUpdate {
    std::string version;    // as the update manifest announced it
    std::string url;        // the installer's address
    std::string signature;  // Base64 of a minisign signature file
    UpdaterSettings settings;
};

// A found update with its installer exactly as downloaded and verified.
struct ReadyUpdate {
    FoundUpdate update;
    std::vector<std::uint8_t> bytes;
    // An install of it was tried and failed. It stays for another try, but no
    // longer stands in for a check: a pass looks for an update anew.
    bool install_failed = false;
};

// Wakes the update loop. A notification while nobody waits stores one permit
// (further ones add nothing); the next wait then ends at once.
class LoopWake {
public:
    void notify();
    // Waits until notified or `timeout` has passed; true when woken. Consumes
    // the permit.
    bool wait_for(std::chrono::steady_clock::duration timeout);
    bool has_permit();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool permit_ = false;
};

// One holder at a time for a whole check or download pass, network waits
// included; later callers queue and get it in the order they asked.
class OpLock {
public:
    void lock();
    void unlock();
    bool try_lock();
    // Queues like lock() but leaves the queue (false) as soon as `give_up`
    // holds; asked on every change of holder and on recheck().
    bool lock_unless(const std::function<bool()>& give_up);
    // Has every lock_unless waiter ask its give_up again.
    void recheck();

private:
    void skip_abandoned();
    std::mutex m_;
    std::condition_variable cv_;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;
    std::set<std::uint64_t> abandoned_;  // tickets whose waiters gave up
};

// Where a status goes: window label, event name, payload. Set by the shell
// (the platform's emit to one window); failures are the hook's to swallow.
using EmitHook = std::function<void(const std::string& window_label, const std::string& event,
                                    const nlohmann::ordered_json& payload)>;
using LogHook = std::function<void(const std::string& message)>;

inline constexpr const char* kStatusEvent = "pevex-update-status";
inline constexpr const char* kMainWindow = "main";

struct Updates {
    pf::Guarded<std::optional<FoundUpdate>> found_update;
    LoopWake loop_wake;
    pf::Guarded<std::optional<UpdateStatus>> current_status;
    pf::Guarded<std::optional<ReadyUpdate>> ready_update;
    OpLock op_lock;
    // A download is under way (inside a pass holding op_lock): a check asked
    // meanwhile answers the current status instead of waiting for it.
    std::atomic<bool> download_running{false};
    pf::Guarded<Prefs> prefs;  // both true until load_prefs

    EmitHook emit;  // unset: statuses are kept but not sent
    LogHook log;    // unset: pf::lifecycle_log
    std::function<std::chrono::steady_clock::time_point()> clock;  // unset: steady_clock (tests)

    void log_line(const std::string& message);
};

// Yes when the manifest's plugin settings (the JSON object whose key
// "updater" holds the updater entry) carry an object under "updater" whose
// "pubkey" and "endpoints" are each a non-empty text or a non-empty list.
// Anything else, a non-object argument included, gives no.
bool updater_configured(const nlohmann::json& plugin_settings);

// Logs "update: <status JSON>" and publishes it.
UpdateStatus set_status(Updates& updates, const UpdateStatus& status);
// Keeps the status (unless that lock is poisoned) and emits
// pevex-update-status to the main window only.
UpdateStatus publish_status(Updates& updates, const UpdateStatus& status);
// The version of the installer waiting, none when nothing waits or the lock
// is poisoned.
std::optional<std::string> ready_version(Updates& updates);

}  // namespace pf::updates
