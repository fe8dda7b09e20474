// The link policy of the page's links out: only https addresses ever pass.
#include "base/open_external.h"
#include "fuzz_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto url = pf::fuzz::text_of(data, size);
    if (pf::link_allowed(url)) pf::fuzz::rule(url.rfind("https://", 0) == 0, "only https links pass");
    return 0;
}
