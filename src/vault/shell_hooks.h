// What the service connection needs of the shell, set once by the setup hook.
// Until set, events go nowhere and the main window is not brought forward.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pf::vault {

struct ShellHooks {
    // Shell -> page event to every window ("orvane-returned").
    std::function<void(const std::string& event, const nlohmann::json& payload)> emit;
    // Shell -> page event to one window ("orvane-store-added" goes to "main").
    std::function<void(const std::string& label, const std::string& event, const nlohmann::json& payload)>
        emit_to;
    // Shows, restores and focuses the main window; the small one is left alone.
    std::function<void()> focus_main_window;
};

void set_shell_hooks(ShellHooks hooks);
const ShellHooks& shell_hooks();

}  // namespace pf::vault
