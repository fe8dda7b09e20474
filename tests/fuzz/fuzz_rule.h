// What a fuzz target checks beyond "no crash": a broken rule stops the run
// with the input's failure, as a sanitizer report would.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pf::fuzz {

inline void rule(bool held, const char* what) {
    if (held) return;
    std::fprintf(stderr, "fuzz rule broken: %s\n", what);
    std::abort();
}

inline std::string_view text_of(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pf::fuzz
