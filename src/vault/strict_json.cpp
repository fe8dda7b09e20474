#include "vault/strict_json.h"

#include <set>

#include "base/json_text.h"

namespace pf::vault {
namespace {
struct Duplicate {};
}  // namespace

std::optional<nlohmann::json> parse_strict_object(const std::string& text) {
    if (*json_text_fault(text)) return std::nullopt;
    std::set<std::string> seen;
    auto callback = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) {
            if (!seen.insert(parsed.get<std::string>()).second) throw Duplicate{};
        }
        return true;
    };
    try {
        nlohmann::json value = nlohmann::json::parse(text, callback, /*allow_exceptions=*/false);
        if (value.is_discarded() || !value.is_object()) return std::nullopt;
        return value;
    } catch (const Duplicate&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> parse_json(const std::string& text) {
    if (*json_text_fault(text)) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace pf::vault
