// What the JSON reader lets through but a strict record reader must not: the
// reader stops at a NUL byte (taking whatever follows as never written) and
// skips a leading byte-order mark.
#pragma once
#include <string_view>

namespace pf {

// "" when text may go to the JSON reader, else why not.
const char* json_text_fault(std::string_view text);

}  // namespace pf
