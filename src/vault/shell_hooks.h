// What the service connection needs of the shell, set once by the setup hook.
// Until set, events go nowhere and the main window is not brought forward.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pf::vault {

struct ShellHooks {
    // Shell -> page event to every window ("orvane-returned", "orvane-store-added").
    std::function<void(const std::string& event, const nlohmann::json& payload)> emit;
    // Hides the small window, shows, restores and focuses the main one.
    std::function<void()> show_main_window;
};

void set_shell_hooks(ShellHooks hooks);
const ShellHooks& shell_hooks();

}  // namespace pf::vault
