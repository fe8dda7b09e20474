// One check or download pass, and the background loop that runs them.
#pragma once
#include <chrono>
#include <functional>

#include "updates/updater.h"
#include "updates/updates.h"

namespace pf::updates {

// The version of a waiting installer no install has failed on yet.
std::optional<std::string> untried_ready_version(Updates& updates);

// The caller holds op_lock for the whole pass.
UpdateStatus perform_check(Updates& updates, const UpdaterConfig& config, bool download);
UpdateStatus perform_download(Updates& updates, const UpdaterConfig& config, FoundUpdate update);

inline constexpr std::chrono::milliseconds kProgressEvery{250};
inline constexpr std::chrono::seconds kLoopPeriod{21600};

struct LoopOptions {
    std::chrono::steady_clock::duration period = kLoopPeriod;
    // Test seams: called after each pass with the number of passes so far,
    // and asked whether to go on before each wait (unset: forever).
    std::function<void(int)> after_pass;
    std::function<bool()> keep_going;
};

// A pass at once, then one each `period` after the end of the last pass or
// as soon as loop_wake is notified. Checks only while autoCheck is on and
// downloads when autoDownload is on too. Survives every failure of a pass.
void update_loop(Updates& updates, const UpdaterConfig& config, const LoopOptions& options = {});

}  // namespace pf::updates
