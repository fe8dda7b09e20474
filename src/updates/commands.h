// The bodies of the update commands, for the command dispatcher. Answers are
// JSON values; failures are plain texts.
//
// Wiring, once per process: an UpdaterConfig from make_updater_config(the
// manifest's plugin settings, the app's version); Updates::emit set to the
// platform's emit to one window; when updater_configured, update_loop started
// with pf::runtime::spawn; an ArchiveInstaller on
// default_install_root(identifier) for restart_app. These bodies log their own
// lines ("checking for updates (asked in Settings)" and the rest).
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/outcome.h"
#include "updates/install.h"
#include "updates/passes.h"
#include "updates/prefs.h"
#include "updates/updater.h"
#include "updates/updates.h"

namespace pf::updates {

// At once: {"state":"off"} on a build without update configuration, else the
// status last published, or "idle".
nlohmann::ordered_json update_status(Updates& updates, bool configured);

// At once: the choices in their written form.
nlohmann::ordered_json update_prefs(Updates& updates);

// At once, after the dispatcher read `prefs` (parse_prefs / prefs_from_value):
// see store_prefs. `path` is prefs_path(config folder).
Outcome<nlohmann::ordered_json> set_update_prefs(Updates& updates, const std::optional<std::string>& path,
                                         const Prefs& prefs);

// Tasks (they wait on op_lock and the network). Never fail: every failure is
// a status. A check asked while a download runs does not wait for it: it
// answers the current status (the download's latest progress) at once.
nlohmann::ordered_json check_update(Updates& updates, const UpdaterConfig& config);
nlohmann::ordered_json download_update(Updates& updates, const UpdaterConfig& config);

// Task: installs the waiting update on the blocking pool and restarts into
// it, so it returns only on failure ("no update is waiting", the poisoned
// lock text, or the installer's text). A restart hook that returns without
// an error (tests) gives an ok null.
Outcome<nlohmann::ordered_json> restart_app(Updates& updates, Installer& installer);

}  // namespace pf::updates
