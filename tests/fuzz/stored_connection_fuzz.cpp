// The stored connection as the credential store gives it back: a connection
// read from it writes back to the same text's meaning.
#include "fuzz_rule.h"
#include "vault/stored_connection.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (auto conn = pf::vault::conn_from_json(std::string(pf::fuzz::text_of(data, size)))) {
        auto again = pf::vault::conn_from_json(pf::vault::conn_json(*conn));
        pf::fuzz::rule(again && *again == *conn, "a connection read back from its own text is the same");
    }
    return 0;
}
