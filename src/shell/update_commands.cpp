/*
 * Stands between the shell's commands and the update functions: each entry checks the pointers it
 * needs, then forwards, so a shell without update parts gets an answer and not a null dereference.
 */
#include "shell/update_commands.h"

#include "base/runtime.h"
#include "updates/commands.h"
#include "updates/passes.h"

namespace pf::shell {
namespace {
const nlohmann::ordered_json& off() {
    static const nlohmann::ordered_json value = {{"state", "off"}};
    return value;
}
}  // namespace

bool updates_configured(const Shell& shell) {
    return shell.manifest && updates::updater_configured(shell.manifest->plugins);
}

nlohmann::ordered_json update_status_command(Shell& shell) {
    if (!shell.updates) return off();
    // Unlike check and download, status passes the configured flag on and lets update_status
    // decide.
    return updates::update_status(*shell.updates, updates_configured(shell));
}

nlohmann::ordered_json check_update_command(Shell& shell) {
    if (!updates_configured(shell) || !shell.updates || !shell.updater) return off();
    return updates::check_update(*shell.updates, *shell.updater);
}

nlohmann::ordered_json download_update_command(Shell& shell) {
    if (!updates_configured(shell) || !shell.updates || !shell.updater) return off();
    return updates::download_update(*shell.updates, *shell.updater);
}

Outcome<nlohmann::ordered_json> restart_app_command(Shell& shell) {
    // A missing part is an error here, not the "off" state, and the configuration is not asked.
    if (!shell.updates || !shell.installer) return Outcome<nlohmann::ordered_json>::fail("no update is waiting");
    return updates::restart_app(*shell.updates, *shell.installer);
}

void start_update_loop(Shell& shell) {
    if (!shell.updates || !shell.updater) return;
    updates::Updates* u = shell.updates;
    // The task's copy of the shared pointer keeps the configuration alive; the update state is a
    // bare pointer and must outlive the loop.
    auto config = shell.updater;
    runtime::spawn([u, config] { updates::update_loop(*u, *config); });
}

}  // namespace pf::shell
