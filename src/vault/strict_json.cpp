#include "vault/strict_json.h"

#include <charconv>
#include <set>
#include <string_view>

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a JSON number, written as the grammar allows, lies beyond the
// range of a double (the reader refuses such a number along with the whole
// text). Too small a number is no fault: the reader takes it as 0 or a
// subnormal. Text that is not such a number is left for the reader.
bool beyond_double(std::string_view number) {
    std::size_t i = number.front() == '-' ? 1 : 0;
    const std::size_t int_start = i;
    while (i < number.size() && is_digit(number[i])) ++i;
    const std::size_t int_end = i;
    if (int_end == int_start || (number[int_start] == '0' && int_end - int_start > 1)) return false;
    std::size_t frac_start = i, frac_end = i;
    if (i < number.size() && number[i] == '.') {
        frac_start = ++i;
        while (i < number.size() && is_digit(number[i])) ++i;
        frac_end = i;
        if (frac_end == frac_start) return false;
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        const std::size_t exp_start = i;
        for (; i < number.size() && is_digit(number[i]); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
        if (i == exp_start) return false;
        if (negative) exponent = -exponent;
    }
    if (i != number.size()) return false;
    double value = 0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec != std::errc::result_out_of_range) return false;
    // Out of range either way: too large when the first significant digit
    // stands at or above the units.
    long long lead = 0;
    std::size_t first = int_start;
    while (first < int_end && number[first] == '0') ++first;
    if (first < int_end) {
        lead = static_cast<long long>(int_end - first) - 1;
    } else {
        std::size_t f = frac_start;
        while (f < frac_end && number[f] == '0') ++f;
        if (f == frac_end) return false;  // zero
        lead = -static_cast<long long>(f - frac_start) - 1;
    }
    return lead + exponent >= 0;
}

bool number_could_be_beyond_double(std::string_view number) {
    return number.find_first_of("eE") != std::string_view::npos || number.size() > 300;
}

// Two things the JSON reader refuses along with everything around them,
// though they are one value in one place of the service's answer:
// - a text cut inside a surrogate pair (a visitor's search ending on half an
//   emoji): each lone surrogate escape in a string becomes U+FFFD;
// - a number beyond the range of a double (1e400, a 400-digit count): it
//   becomes null, a value that is not there, so that one field of one event
//   is unknown instead of the whole answer unreadable.
// Anything else malformed is left for the reader.
const std::string& readable(const std::string& text, std::string& mended) {
    bool in_string = false;
    bool changed = false;
    std::size_t copied = 0;
    auto replace = [&](std::size_t at, std::size_t length, std::string_view with) {
        if (!changed) mended.reserve(text.size());
        mended.append(text, copied, at - copied).append(with);
        copied = at + length;
        changed = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            if (c == '"') {
                in_string = true;
            } else if (c == '-' || is_digit(c)) {
                std::size_t end = i + 1;
                while (end < text.size() && (is_digit(text[end]) || text[end] == '.' || text[end] == 'e' ||
                                             text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                    ++end;
                const std::string_view number(text.data() + i, end - i);
                if (number_could_be_beyond_double(number) && beyond_double(number)) replace(i, end - i, "null");
                i = end - 1;
            }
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
        if (is_high(unit) || is_low(unit)) replace(i, 6, "\\ufffd");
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
        try {
        nlohmann::json value = nlohmann::json::parse(readable(text, mended), callback, /*allow_exceptions=*/false);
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
    nlohmann::json value = nlohmann::json::parse(readable(text, mended), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace pf::vault
