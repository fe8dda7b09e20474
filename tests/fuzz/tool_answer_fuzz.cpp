// A tool call's JSON answer: what its message means for the caller.
#include "fuzz_rule.h"
#include "vault/strict_json.h"
#include "vault/tool_client.h"

using pf::vault::ToolOutcome;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto out = pf::vault::tool_outcome_of(pf::vault::parse_json(std::string(pf::fuzz::text_of(data, size))), 200);
    if (out.kind == ToolOutcome::Kind::Fault)
        pf::fuzz::rule(!out.fault.empty(), "a fault says what went wrong");
    pf::fuzz::rule(out.kind != ToolOutcome::Kind::Refused, "only a 401 refuses the token");
    return 0;
}
