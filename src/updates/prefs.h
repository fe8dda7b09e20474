// The user's two update choices and their file, updates.json in the app's
// config folder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/outcome.h"

namespace pf::updates {

struct Updates;

struct Prefs {
    bool auto_check = true;     // "autoCheck"
    bool auto_download = true;  // "autoDownload"
    bool operator==(const Prefs&) const = default;
};

// The written form: {"autoCheck":true,"autoDownload":false}, no blanks, no
// final line feed. Also the commands' answer.
std::string prefs_json(const Prefs& prefs);
nlohmann::json prefs_value(const Prefs& prefs);  // the same as a JSON value

// The strict reader of a text (the file, or an argument still in text form):
// one JSON value with only blanks, tabs, line feeds and carriage returns
// around it; an object whose autoCheck/autoDownload are booleans (missing ones
// true, other members ignored, a known member given twice refused) or an array
// of at most two booleans. The failure text says what was wrong.
Outcome<Prefs> parse_prefs(std::string_view text);

// The same rules for an argument already decoded into a JSON value (the
// command dispatcher's reader). A decoded value can no longer show duplicate
// members (the JSON reader keeps the last one); callers that still hold the
// raw text should use parse_prefs.
Outcome<Prefs> prefs_from_value(const nlohmann::json& value);

// updates.json directly in the config folder; none without a config folder.
std::optional<std::string> prefs_path(const std::optional<std::string>& config_dir);

// A copy of the in-memory choices; both true when the lock is poisoned.
Prefs read_prefs(Updates& updates);

// Start-up read of the file at `path` (from prefs_path). Any failure (no
// path, no file, a text not in the read form) keeps the defaults; nothing is
// logged, repaired or removed. Stores nothing when the lock is poisoned.
void load_prefs(Updates& updates, const std::optional<std::string>& path);

// The body of set_update_prefs after its argument was read: writes the file
// (creating missing folders), stores the choices (unless the lock is
// poisoned), wakes the loop and logs "update choices: ...". Fails with "no
// config folder" or the system's error text, then changing nothing.
Outcome<nlohmann::json> store_prefs(Updates& updates, const std::optional<std::string>& path, const Prefs& prefs);

}  // namespace pf::updates
