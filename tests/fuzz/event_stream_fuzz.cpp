// The tool endpoint's event stream: finding the answer to one request among
// the data lines, whatever else the stream carries.
#include "fuzz_rule.h"
#include "vault/tool_client.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(pf::fuzz::text_of(data, size));
    if (auto message = pf::vault::find_event_stream_message(text, 7)) {
        pf::fuzz::rule(message->is_object(), "the answer found is an object");
        pf::fuzz::rule(message->contains("result") || message->contains("error"), "the answer carries a result or error");
    }
    return 0;
}
