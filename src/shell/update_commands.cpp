#include "shell/update_commands.h"

#include "shell/base/guarded.h"
#include "updates/status.h"

namespace pf::shell {
namespace {
nlohmann::json status_answer(const updates::UpdateStatus& s) {
    return nlohmann::json::parse(updates::status_json(s));
}
}  // namespace

bool updates_configured(const Shell& shell) {
    return shell.manifest && updates::updater_configured(shell.manifest->plugins);
}

nlohmann::json update_status_command(Shell& shell) {
    if (!updates_configured(shell) || !shell.updates) return status_answer(updates::UpdateStatus::off());
    auto current = shell.updates->current_status.lock();
    if (current.poisoned() || !current->has_value()) return status_answer(updates::UpdateStatus::idle());
    return status_answer(**current);
}

nlohmann::json check_update_command(Shell& shell) {
    if (!updates_configured(shell) || !shell.updates) return status_answer(updates::UpdateStatus::off());
    return status_answer(updates::UpdateStatus::failed());
}

nlohmann::json download_update_command(Shell& shell) {
    if (!updates_configured(shell) || !shell.updates) return status_answer(updates::UpdateStatus::off());
    return status_answer(updates::UpdateStatus::failed());
}

Outcome<nlohmann::json> restart_app_command(Shell& shell) {
    if (shell.updates) shell.updates->log_line("restarting to install an update");
    if (!shell.updates) return Outcome<nlohmann::json>::fail("no update is waiting");
    auto ready = shell.updates->ready_update.lock();
    if (ready.poisoned()) return Outcome<nlohmann::json>::fail(kPoisonedLockText);
    if (!ready->has_value()) return Outcome<nlohmann::json>::fail("no update is waiting");
    return Outcome<nlohmann::json>::fail("the update didn't install: installing is not available in this build");
}

}  // namespace pf::shell

namespace pf::shell {
void start_update_loop(Shell&) {}
}  // namespace pf::shell
