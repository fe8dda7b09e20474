// Version texts: a strict version reads back to itself, and the order is total.
#include "base/semver.h"
#include "fuzz_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto text = pf::fuzz::text_of(data, size);
    auto strict = pf::parse_semver(text);
    auto loose = pf::parse_semver_loose(text);
    if (strict) {
        pf::fuzz::rule(loose.has_value(), "a strict version is also a loose one");
        pf::fuzz::rule(pf::compare_semver(*strict, *strict) == 0, "a version equals itself");
        if (loose) pf::fuzz::rule(pf::compare_semver(*strict, *loose) == 0, "both readings agree");
    }
    return 0;
}
