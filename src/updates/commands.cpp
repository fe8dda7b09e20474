/*
 * Answers the update commands with JSON built from the state kept in Updates. check_update and
 * download_update run one at a time under op_lock and turn what they find into a status, while
 * update_status reads the last published one without waiting for that lock. download_update takes
 * its update out of found_update and restart_app out of ready_update, so two commands cannot work
 * on the same one. restart_app puts the update back when the installer reports a failure.
 */
#include "updates/commands.h"

#include <exception>
#include <future>
#include <mutex>

#include "base/guarded.h"
#include "base/runtime.h"

namespace pf::updates {
namespace {

nlohmann::ordered_json answer(const UpdateStatus& status) { return status_value(status); }

}  // namespace

nlohmann::ordered_json update_status(Updates& updates, bool configured) {
    if (!configured) return answer(UpdateStatus::off());
    auto access = updates.current_status.lock();
    // A poisoned lock reads the same as no status published yet: both give idle, so this body has
    // no failure to report.
    if (access.poisoned() || !access->has_value()) return answer(UpdateStatus::idle());
    return answer(**access);
}

nlohmann::ordered_json update_prefs(Updates& updates) { return prefs_value(read_prefs(updates)); }

Outcome<nlohmann::ordered_json> set_update_prefs(Updates& updates, const std::optional<std::string>& path,
                                                 const Prefs& prefs) {
    auto stored = store_prefs(updates, path, prefs);
    if (!stored.is_ok()) return Outcome<nlohmann::ordered_json>::fail(stored.error());
    return Outcome<nlohmann::ordered_json>::ok(stored.value());
}

nlohmann::ordered_json check_update(Updates& updates, const UpdaterConfig& config) {
    if (!updater_configured(config.plugin_settings)) return answer(UpdateStatus::off());
    updates.log_line("checking for updates (asked in Settings)");
    // A download can take long: its latest progress is the answer, at once.
    if (!updates.op_lock.lock_unless([&] { return updates.download_running.load(); }))
        return update_status(updates, true);
    // lock_unless came back true, so op_lock is already held; adopt_lock makes the guard release
    // it on return without locking it again.
    std::lock_guard<OpLock> hold(updates.op_lock, std::adopt_lock);
    const Prefs prefs = read_prefs(updates);
    // Both choices must be on for this argument to be true; download_update passes true whatever
    // they are.
    return answer(perform_check(updates, config, prefs.auto_check && prefs.auto_download));
}

nlohmann::ordered_json download_update(Updates& updates, const UpdaterConfig& config) {
    if (!updater_configured(config.plugin_settings)) return answer(UpdateStatus::off());
    updates.log_line("downloading an update (asked)");
    std::lock_guard<OpLock> hold(updates.op_lock);
    // An installer an install failed on answers as a pass would: "ready",
    // unless a newer update is found (below).
    if (auto version = untried_ready_version(updates))
        return answer(set_status(updates, UpdateStatus::ready(*version)));
    std::optional<FoundUpdate> found;
    {
        auto access = updates.found_update.lock();
        // The exchange empties the slot, so a later call that finds it still empty runs a full
        // check instead. The inner scope ends the access before the long download begins.
        if (!access.poisoned()) found = std::exchange(*access, std::nullopt);
    }
    if (found) return answer(perform_download(updates, config, std::move(*found)));
    return answer(perform_check(updates, config, true));
}

Outcome<nlohmann::ordered_json> restart_app(Updates& updates, Installer& installer) {
    using Out = Outcome<nlohmann::ordered_json>;
    updates.log_line("restarting to install an update");
    std::optional<ReadyUpdate> ready;
    {
        auto access = updates.ready_update.lock();
        if (access.poisoned()) return Out::fail(pf::kPoisonedLockText);
        ready = std::exchange(*access, std::nullopt);
    }
    if (!ready) return Out::fail("no update is waiting");

    struct Done {
        // The update travels back with the result, because the task owns it by then and a failed
        // install has to return it to ready_update.
        ReadyUpdate ready;
        Outcome<std::string> result;
    };
    auto promise = std::make_shared<std::promise<Done>>();
    auto future = promise->get_future();
    auto shared = std::make_shared<ReadyUpdate>(std::move(*ready));
    // The installer is captured by reference: future.get() below keeps this call waiting until the
    // task is done with it.
    pf::runtime::spawn_blocking([promise, shared, &installer] {
        try {
            auto result = installer.install(*shared);
            promise->set_value(Done{std::move(*shared), std::move(result)});
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    std::optional<Done> done;
    try {
        done.emplace(future.get());
    } catch (const std::exception& e) {
        return Out::fail(e.what());  // the update is gone with the task
    } catch (...) {
        return Out::fail("the installation task failed");
    }
    if (!done->result.is_ok()) {
        const std::string failure = "the update didn't install: " + done->result.error();
        updates.log_line(failure);
        // Marked before it goes back, so that it stays available to another restart_app while
        // recording that an install failed on it.
        done->ready.install_failed = true;
        updates.ready_update.with([&](auto& access) {
            if (!access.poisoned()) *access = std::move(done->ready);
        });
        return Out::fail(failure);
    }
    const Outcome<void> restarted = installer.restart(done->result.value());
    if (!restarted.is_ok()) return Out::fail(restarted.error());
    return Out::ok(nullptr);
}

}  // namespace pf::updates
