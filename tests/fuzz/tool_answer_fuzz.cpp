// A tool call's JSON answer: what its message means for the caller. The
// reader mends only what the JSON library would refuse (a lone surrogate, a
// number beyond a double): a text the library takes as it stands reads the
// same through it.
#include "base/json_text.h"
#include "fuzz_rule.h"
#include "vault/strict_json.h"
#include "vault/tool_client.h"

using pf::vault::ToolOutcome;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(pf::fuzz::text_of(data, size));
    const auto read = pf::vault::parse_json(text);
    if (!*pf::json_text_fault(text)) {
        const auto plain = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!plain.is_discarded()) pf::fuzz::rule(read && *read == plain, "a text the library reads alone reads the same");
    }
    const auto out = pf::vault::tool_outcome_of(read, 200);
    if (!out.is_ok())
        pf::fuzz::rule(!out.error().empty(), "a fault says what went wrong");
    else
        pf::fuzz::rule(out.value().has_value(), "only a 401 refuses the token");
    return 0;
}
