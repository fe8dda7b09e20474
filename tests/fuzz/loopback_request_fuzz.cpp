// The loopback server's reading of what a browser sends: the request line of
// a head, and the return query of "/callback" with its state check.
#include "fuzz_rule.h"
#include "vault/loopback.h"

using namespace pf::vault::loopback;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto head = pf::fuzz::text_of(data, size);
    const std::string line = request_line_of(head);
    pf::fuzz::rule(line.find('\n') == std::string::npos, "a request line holds no line feed");
    if (auto pairs = return_query(line, "/callback")) {
        const auto words = split_white_space(line);
        pf::fuzz::rule(!words.empty() && words.front() == "GET", "only a GET has a return query");
        query_param(*pairs, "code");
        return_checked(*pairs, "state-1", "https://issuer.example");
    }
    parse_form(head);
    return 0;
}
