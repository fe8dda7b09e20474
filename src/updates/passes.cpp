#include "updates/passes.h"

#include <mutex>

#include "base/semver.h"
#include "updates/minisign.h"

namespace pf::updates {
namespace {

std::chrono::steady_clock::time_point now(Updates& updates) {
    return updates.clock ? updates.clock() : std::chrono::steady_clock::now();
}

struct Waiting {
    std::string version;
    bool install_failed = false;
};

std::optional<Waiting> waiting_installer(Updates& updates) {
    auto access = updates.ready_update.lock();
    if (access.poisoned() || !access->has_value()) return std::nullopt;
    return Waiting{(*access)->update.version, (*access)->install_failed};
}

// Whether found is newer than the waiting version; a version that does not
// read counts as no newer, so it is never downloaded beside the waiting one.
bool newer_than(const std::string& found, const std::string& waiting) {
    auto a = parse_semver_loose(found), b = parse_semver_loose(waiting);
    return a && b && compare_semver(*a, *b) > 0;
}

// Marks a download as under way for its whole length (whichever way it
// ends), and tells checks queued on op_lock at its start and end.
class DownloadRunning {
public:
    explicit DownloadRunning(Updates& updates) : updates_(updates) { mark(true); }
    ~DownloadRunning() { mark(false); }
    DownloadRunning(const DownloadRunning&) = delete;
    DownloadRunning& operator=(const DownloadRunning&) = delete;

private:
    void mark(bool running) {
        updates_.download_running = running;
        updates_.op_lock.recheck();
    }
    Updates& updates_;
};

void keep_find(Updates& updates, std::optional<FoundUpdate> value) {
    updates.found_update.with([&](auto& access) {
        if (!access.poisoned()) *access = std::move(value);
    });
}

}  // namespace

std::optional<std::string> untried_ready_version(Updates& updates) {
    auto waiting = waiting_installer(updates);
    if (!waiting || waiting->install_failed) return std::nullopt;
    return waiting->version;
}

UpdateStatus perform_check(Updates& updates, const UpdaterConfig& config, bool download) {
    // A waiting installer is "ready" again. One an install failed on does not
    // stop the pass from looking for a newer update, but it still waits: the
    // pass answers "ready" for it unless a newer one is found, and never
    // downloads its version again.
    const auto waiting = waiting_installer(updates);
    if (waiting && !waiting->install_failed) return set_status(updates, UpdateStatus::ready(waiting->version));
    auto still_ready = [&](UpdateStatus otherwise) {
        return set_status(updates, waiting ? UpdateStatus::ready(waiting->version) : std::move(otherwise));
    };
    auto settings = prepare_updater(config);
    if (!settings.is_ok()) return still_ready(UpdateStatus::failed());
    set_status(updates, UpdateStatus::checking());
    auto found = backend_of(config).check(settings.value());
    if (!found.is_ok()) return still_ready(UpdateStatus::failed());
    if (!found.value() || (waiting && !newer_than(found.value()->version, waiting->version))) {
        keep_find(updates, std::nullopt);
        return still_ready(UpdateStatus::current());
    }
    FoundUpdate update = std::move(*found.value());
    if (download) return perform_download(updates, config, std::move(update));
    const std::string version = update.version;
    keep_find(updates, std::move(update));
    return set_status(updates, UpdateStatus::available(version));
}

UpdateStatus perform_download(Updates& updates, const UpdaterConfig& config, FoundUpdate update) {
    const std::string version = update.version;
    // the status first: a check let through by the running mark answers it
    set_status(updates, UpdateStatus::downloading(version, 0, std::nullopt));
    DownloadRunning running(updates);
    std::uint64_t received = 0;
    auto last = now(updates);
    auto on_piece = [&](std::size_t length, std::optional<std::uint64_t> total) {
        received += length;
        const auto t = now(updates);
        // A clock that went backwards counts as no time passed.
        if (t > last && t - last >= kProgressEvery) {
            last = t;
            publish_status(updates, UpdateStatus::downloading(version, received, total));
        }
    };
    auto bytes = backend_of(config).download(update, on_piece);
    bool ok = bytes.is_ok();
    if (ok) {
        const auto& s = update.settings;
        ok = check_update_signature(s.pubkey, update.signature, bytes.value(), s.require_signed_version,
                                    update.version)
                 .is_ok();
    }
    if (!ok) {
        keep_find(updates, std::move(update));
        return set_status(updates, UpdateStatus::download_failed(version));
    }
    keep_find(updates, std::nullopt);
    updates.ready_update.with([&](auto& access) {
        if (!access.poisoned()) *access = ReadyUpdate{std::move(update), std::move(bytes.value())};
    });
    return set_status(updates, UpdateStatus::ready(version));
}

void update_loop(Updates& updates, const UpdaterConfig& config, const LoopOptions& options) {
    int passes = 0;
    while (true) {
        const Prefs prefs = read_prefs(updates);
        if (prefs.auto_check) {
            std::lock_guard<OpLock> hold(updates.op_lock);
            try {
                perform_check(updates, config, prefs.auto_download);
            } catch (...) {
                // The loop outlives a pass that failed inside; the next one
                // follows after the wait.
            }
        }
        ++passes;
        if (options.after_pass) options.after_pass(passes);
        if (options.keep_going && !options.keep_going()) return;
        updates.loop_wake.wait_for(options.period);
    }
}

}  // namespace pf::updates
