// The asset server's path normalisation: whatever the web view asks for, the
// answer is one of the embedded table's own files.
#include <set>

#include "fuzz_rule.h"
#include "manifest/asset_server.h"
#include "manifest/asset_table.h"

namespace {

// Built on the first call and kept for the whole run, so later inputs only search it. Files with
// equal bytes share one entry.
const std::set<std::string>& table_files() {
    static const std::set<std::string> files = [] {
        std::set<std::string> out;
        const auto& table = pf::manifest::embedded_asset_table();
        for (auto key : table.keys())
            if (auto bytes = table.lookup(key)) out.insert(std::move(*bytes));
        return out;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto path = pf::fuzz::text_of(data, size);
    // The result is dropped: this call only has to finish on any bytes.
    pf::manifest::normalise_asset_path(path);
    pf::platform::AssetRequest request;
    request.path = std::string(path);
    request.uri = "pennyfold://app" + request.path;
    request.window_label = "main";
    const auto answer = pf::manifest::serve_asset(pf::manifest::embedded_asset_table(), {}, request);
    // A path that names no file still gets 200, since the server falls back to the table's
    // index.html.
    pf::fuzz::rule(answer.status == 200, "the page's table always answers");
    // Whole bodies are compared, so a cut or altered file breaks the rule too.
    pf::fuzz::rule(table_files().count(answer.body) == 1, "the answer is one of the table's files");
    return 0;
}
