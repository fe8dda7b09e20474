// The service address check: what passes is an https base that passes again.
#include "fuzz_rule.h"
#include "vault/service_address.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto base = pf::vault::service_base_of(std::string(pf::fuzz::text_of(data, size)));
    if (base.is_ok()) {
        const std::string& b = base.value();
        pf::fuzz::rule(b.rfind("https://", 0) == 0 && b.size() > 8, "a service base is an https address");
        pf::fuzz::rule(b.back() != '/', "a service base has no trailing slash");
        auto again = pf::vault::service_base_of(b);
        pf::fuzz::rule(again.is_ok() && again.value() == b, "a service base checks as itself");
    }
    return 0;
}
