/*
 * Converts the two update choices to and from JSON and moves them between their file and the copy
 * held in Updates. Text goes through parse_prefs, which hands the parsed value to
 * prefs_from_value, so both routes apply the same type rules. Loading, reading and storing all
 * take the lock on updates.prefs. A store writes the file first, then the memory, then wakes the
 * loop, so a failed write leaves the choices in memory as they were.
 */
#include "updates/prefs.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/atomic_file.h"
#include "base/json_text.h"
#include "updates/updates.h"

namespace pf::updates {
namespace {

using nlohmann::json;

constexpr const char* kCheck = "autoCheck";
constexpr const char* kDownload = "autoDownload";

// Strings and numbers carry their JSON text, so the array [1] fails with "invalid type: number 1,
// expected a boolean"; the other kinds give only a name.
std::string kind_of(const json& v) {
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::string: return "string " + v.dump();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "number " + v.dump();
    case json::value_t::object: return "map";
    case json::value_t::array: return "sequence";
    default: return "value";
    }
}

// Nothing is converted: 1, "true" and null are all refused.
Outcome<bool> read_flag(const json& v) {
    if (!v.is_boolean()) return Outcome<bool>::fail("invalid type: " + kind_of(v) + ", expected a boolean");
    return Outcome<bool>::ok(v.get<bool>());
}

}  // namespace

nlohmann::json prefs_value(const Prefs& prefs) {
    return json{{kCheck, prefs.auto_check}, {kDownload, prefs.auto_download}};
}

std::string prefs_json(const Prefs& prefs) {
    // Written by hand so the member order never depends on the JSON library.
    std::string out = "{\"autoCheck\":";
    out += prefs.auto_check ? "true" : "false";
    out += ",\"autoDownload\":";
    out += prefs.auto_download ? "true" : "false";
    out += "}";
    return out;
}

Outcome<Prefs> prefs_from_value(const nlohmann::json& value) {
    // Starts from the defaults, so whatever the input leaves out stays true: {} and [] both give
    // true for both choices.
    Prefs prefs;
    if (value.is_object()) {
        for (auto [key, field] : {std::pair{kCheck, &prefs.auto_check}, std::pair{kDownload, &prefs.auto_download}}) {
            auto it = value.find(key);
            // A missing member keeps its default, but a present one must be a boolean; an explicit
            // null fails in read_flag.
            if (it == value.end()) continue;
            auto flag = read_flag(*it);
            if (!flag.is_ok()) return Outcome<Prefs>::fail(flag.error());
            *field = flag.value();
        }
        return Outcome<Prefs>::ok(prefs);
    }
    if (value.is_array()) {
        if (value.size() > 2)
            return Outcome<Prefs>::fail("invalid length " + std::to_string(value.size()) +
                                        ", expected at most 2 elements");
        // Position decides the meaning in the array form: [false] turns checking off and leaves
        // downloading at true. The size test above keeps i inside this table.
        bool* fields[2] = {&prefs.auto_check, &prefs.auto_download};
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto flag = read_flag(value[i]);
            if (!flag.is_ok()) return Outcome<Prefs>::fail(flag.error());
            *fields[i] = flag.value();
        }
        return Outcome<Prefs>::ok(prefs);
    }
    return Outcome<Prefs>::fail("invalid type: " + kind_of(value) +
                                ", expected an object with autoCheck and autoDownload or an array of booleans");
}

Outcome<Prefs> parse_prefs(std::string_view text) {
    // The JSON reader keeps the last of two equal members, so duplicates of
    // the two known members are caught while parsing. Depth 1 keys are the
    // members of a top-level object.
    std::string duplicate;
    bool seen_check = false, seen_download = false;
    bool top_is_object = false;
    // Runs during the parse, while a repeated member can still be seen. For
    // {"autoCheck":true,"autoCheck":false} the first key sets seen_check; the second finds it set
    // and records the name.
    json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start && depth == 0) top_is_object = true;
        if (event == json::parse_event_t::key && depth == 1 && top_is_object && duplicate.empty()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            bool* seen = key == kCheck ? &seen_check : key == kDownload ? &seen_download : nullptr;
            if (seen) {
                if (*seen) duplicate = key;
                *seen = true;
            }
        }
        return true;
    };
    if (const char* fault = json_text_fault(text); *fault) return Outcome<Prefs>::fail(fault);
    json value;
    try {
        // Strict: one value, only JSON white space (blank, tab, LF, CR) around
        // it, no comments.
        value = json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    } catch (const json::exception& e) {
        return Outcome<Prefs>::fail(e.what());
    }
    // Tested after the parse, so broken JSON is reported first, and before the types, so a
    // repeated member is refused even when both values are booleans.
    if (!duplicate.empty()) return Outcome<Prefs>::fail("duplicate field `" + duplicate + "`");
    return prefs_from_value(value);
}

std::optional<std::string> prefs_path(const std::optional<std::string>& config_dir) {
    // An empty folder name counts as none; joined as it stands, it would give a path relative to
    // the working directory.
    if (!config_dir || config_dir->empty()) return std::nullopt;
    return (std::filesystem::path(*config_dir) / "updates.json").string();
}

Prefs read_prefs(Updates& updates) {
    auto access = updates.prefs.lock();
    if (access.poisoned()) return Prefs{};
    return *access;
}

void load_prefs(Updates& updates, const std::optional<std::string>& path) {
    Prefs prefs;
    if (path) {
        std::ifstream in(*path, std::ios::binary);
        if (in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.bad()) {
                auto read = parse_prefs(text);
                if (read.is_ok()) prefs = read.value();
            }
        }
    }
    // Locked only after the file has been read and parsed, so other users of the choices do not
    // wait for the disk.
    auto access = updates.prefs.lock();
    if (!access.poisoned()) *access = prefs;
}

Outcome<nlohmann::json> store_prefs(Updates& updates, const std::optional<std::string>& path, const Prefs& prefs) {
    using Out = Outcome<nlohmann::json>;
    if (!path) return Out::fail("no config folder");
    std::filesystem::path file(*path);
    std::error_code ec;
    if (file.has_parent_path()) {
        // This overload reports failure through ec instead of throwing; a folder that already
        // exists leaves ec clear.
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return Out::fail(ec.message());
    }
    // By a temporary file renamed over the old one: a crash mid-write must not
    // leave an empty file that the next start reads as the defaults.
    if (const Outcome<void> written = write_file_atomically(file.string(), prefs_json(prefs)); !written.is_ok())
        return Out::fail(written.error());
    {
        auto access = updates.prefs.lock();
        if (!access.poisoned()) *access = prefs;
    }
    // Must follow the store: the woken loop reads the choices at the start of its pass and would
    // otherwise run on the old ones.
    updates.loop_wake.notify();
    updates.log_line(std::string("update choices: check ") + (prefs.auto_check ? "true" : "false") +
                     ", download " + (prefs.auto_download ? "true" : "false"));
    return Out::ok(prefs_value(prefs));
}

}  // namespace pf::updates
