// Store handles: 1 to 100 bytes of a-z, 0-9 and "-".
#pragma once
#include <string_view>

namespace pf::vault {

inline bool is_store_handle(std::string_view s) {
    if (s.empty() || s.size() > 100) return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

}  // namespace pf::vault
