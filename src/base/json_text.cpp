/*
 * Looks for two byte patterns in order and names the first one found.
 */
#include "base/json_text.h"

namespace pf {

const char* json_text_fault(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return "a NUL byte in the text";
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return "a byte-order mark before the text";
    return "";
}

}  // namespace pf
