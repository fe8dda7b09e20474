// The update commands and the update loop as the shell starts them. Without
// an update configuration in this build the commands answer {"state":"off"}
// and no loop runs.
#pragma once
#include <nlohmann/json.hpp>

#include "base/outcome.h"
#include "shell/context.h"

namespace pf::shell {

bool updates_configured(const Shell& shell);

nlohmann::ordered_json update_status_command(Shell& shell);            // at once
nlohmann::ordered_json check_update_command(Shell& shell);             // task
nlohmann::ordered_json download_update_command(Shell& shell);          // task
Outcome<nlohmann::ordered_json> restart_app_command(Shell& shell);     // task

// Starts the background update loop once, as a task that is never awaited.
void start_update_loop(Shell& shell);

}  // namespace pf::shell
