// The token endpoint's answer, read strictly.
#include "fuzz_rule.h"
#include "vault/token_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // Text that gives no token set passes; only an accepted answer is held to the rule.
    if (auto tokens = pf::vault::read_token_set(std::string(pf::fuzz::text_of(data, size))))
        pf::fuzz::rule(!tokens->access_token.empty(), "a token set has its access token");
    return 0;
}
