// The service connection's strict readers refuse what the JSON library alone
// would take: bytes hidden after a NUL, and a byte-order mark.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "vault/stored_connection.h"
#include "vault/token_provider.h"
#include "vault/tool_client.h"

namespace pf::vault {
namespace {

using namespace std::string_literals;

struct Reader {
    const char* name;
    std::string valid;
    std::function<bool(const std::string&)> takes;
};

TEST(StrictReaders, NulBomAndTrailingText) {
    const Conn conn{"https://127.0.0.1/clients/pennyfold.json", "a", 10, "r", "mcp:tools"};
    const Reader readers[] = {
        {"stored connection", conn_json(conn), [](const std::string& t) { return conn_from_json(t).has_value(); }},
        {"token answer", R"({"access_token":"a","expires_in":60,"refresh_token":"r"})",
         [](const std::string& t) { return read_token_set(t).has_value(); }},
        {"event-stream line", R"({"id":7,"result":{}})",
         [](const std::string& t) { return find_event_stream_message("data: " + t + "\n", 7).has_value(); }},
    };
    struct Variant {
        const char* name;
        std::function<std::string(const std::string&)> make;
        bool taken;
    };
    const Variant variants[] = {
        {"as written", [](const std::string& v) { return v; }, true},
        {"trailing white space", [](const std::string& v) { return v + " \t "; }, true},
        {"a NUL with bytes after it", [](const std::string& v) { return v + "\0 garbage }}}"s; }, false},
        {"a NUL alone at the end", [](const std::string& v) { return v + "\0"s; }, false},
        {"a byte-order mark", [](const std::string& v) { return "\xEF\xBB\xBF" + v; }, false},
        {"trailing text", [](const std::string& v) { return v + " x"; }, false},
    };
    for (const auto& r : readers) {
        for (const auto& v : variants) {
            SCOPED_TRACE(std::string(r.name) + ", " + v.name);
            EXPECT_EQ(r.takes(v.make(r.valid)), v.taken);
        }
    }
}

}  // namespace
}  // namespace pf::vault
