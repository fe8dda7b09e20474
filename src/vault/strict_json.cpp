#include "vault/strict_json.h"

#include <set>

#include "base/json_text.h"

namespace pf::vault {
namespace {
struct Duplicate {};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape starting at at, or -1.
long escaped_unit(const std::string& text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    long unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

bool is_high(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A text cut inside a surrogate pair (a visitor's search ending on half an
// emoji) is still the service's answer: each lone surrogate escape in a
// string becomes U+FFFD, which the JSON reader would otherwise refuse along
// with everything around it. Anything else malformed is left for the reader.
const std::string& with_lone_surrogates_replaced(const std::string& text, std::string& mended) {
    if (text.find("\\u") == std::string::npos) return text;
    bool in_string = false;
    bool changed = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            in_string = c == '"';
            continue;
        }
        if (c == '"') {
            in_string = false;
            continue;
        }
        if (c != '\\') continue;
        const long unit = escaped_unit(text, i);
        if (unit < 0) {
            ++i;  // an escape of one character, or one the reader refuses
            continue;
        }
        if (is_high(unit) && is_low(escaped_unit(text, i + 6))) {
            i += 11;
            continue;
        }
        if (is_high(unit) || is_low(unit)) {
            if (!changed) mended.reserve(text.size());
            mended.append(text, copied, i - copied).append("\\ufffd");
            copied = i + 6;
            changed = true;
        }
        i += 5;
    }
    if (!changed) return text;
    mended.append(text, copied, std::string::npos);
    return mended;
}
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
    std::string mended;
    const std::string& readable = with_lone_surrogates_replaced(text, mended);
    try {
        nlohmann::json value = nlohmann::json::parse(readable, callback, /*allow_exceptions=*/false);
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
    std::string mended;
    nlohmann::json value = nlohmann::json::parse(with_lone_surrogates_replaced(text, mended), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace pf::vault
