// The page's 23 commands: matched by exact name, arguments read before any
// body runs, thirteen answered at once on the event-loop thread and ten run
// as tasks of their own (network, credential store, the update lock).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "base/outcome.h"
#include "shell/context.h"

namespace pf::shell {

using Json = nlohmann::json;

inline constexpr std::array<std::string_view, 23> kCommands = {
    "orvane_call", "orvane_add_store", "orvane_profile", "orvane_connect",
    "orvane_connect_reopen", "orvane_connect_cancel", "orvane_open_link", "orvane_add_cancel",
    "orvane_recheck", "orvane_disconnect", "orvane_status", "open_url", "open_main",
    "update_status", "update_prefs", "set_update_prefs", "check_update", "download_update",
    "restart_app", "selftest_wanted", "selftest_shop", "selftest_full", "selftest_note",
};

// Whether a command runs as a task (false: at once). nullopt: not a command.
std::optional<bool> runs_as_task(std::string_view name);

// The framework's argument readers; failures carry the invalid-argument text
// naming the key and the command.
Outcome<std::string> read_string(const std::string& command, const Json& args, const std::string& key);
Outcome<std::optional<std::string>> read_optional_string(const std::string& command, const Json& args,
                                                         const std::string& key);
Outcome<std::optional<Json>> read_optional_json(const std::string& command, const Json& args,
                                                const std::string& key);
std::string invalid_argument_text(const std::string& command, const std::string& key,
                                  const std::string& message);

// Called by the platform for every command call of a page. False (without
// answering) for a name outside the table.
bool invoke_handler(Shell& shell, const platform::CommandCall& call, platform::ReplyPtr reply);

// The bodies that live in the dispatcher.
Outcome<Json> orvane_connect_reopen();
Json orvane_connect_cancel();
Json update_prefs(Shell& shell);
Outcome<Json> set_update_prefs(Shell& shell, const Json& args);

}  // namespace pf::shell
