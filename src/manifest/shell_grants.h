// Which of the platform's own operations the page may call: events,
// notifications, the drag handling's two window actions, and the harmless
// groups (queries, menus, tray, images, paths, resource handles, application
// information). Nothing that shows, hides, places, sizes, focuses, closes or
// creates a window, ends the application or takes an update step: the page
// asks the shell's own commands for those. The shell's commands are not
// grants; the platform lets them through for the app's own pages only.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::manifest {

struct GrantEntry {
    std::vector<std::string> windows;   // plain labels, compared exactly
    std::vector<std::string> webviews;  // empty: the grants go by window
    bool own_pages = true;              // the app's own pages; no remote address
    std::optional<std::string> scope;   // none here
    bool operator==(const GrantEntry&) const = default;
};

struct ShellGrants {
    // Operation name ("component:operation", the platform's naming) -> entries.
    std::map<std::string, std::vector<GrantEntry>> ops;
    // All empty here: nothing is denied and nothing is scoped.
    std::map<std::string, std::vector<GrantEntry>> denied;
    std::map<std::string, nlohmann::json> op_scopes;
    std::map<std::string, nlohmann::json> component_scopes;
};

// The groups as granted, in the platform's operation names.
const std::vector<std::string>& granted_operations();

// Operations the page must never reach (the platform's catalogue entries that
// are withheld); kept for checks and tests.
const std::vector<std::string>& withheld_operations();

ShellGrants build_shell_grants();

// The shape AppConfig::grants takes (see platform.h).
nlohmann::json grants_json(const ShellGrants& grants);

}  // namespace pf::manifest
