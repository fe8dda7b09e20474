// pf_asset_table_gen [--quality N] [--cache DIR] [--symbol NAME] PAGE_DIR OUT_CPP OUT_BLOB
// Builds the embedded file table of the page folder: OUT_BLOB holds the
// compressed streams, OUT_CPP the index and an .incbin of OUT_BLOB. Each is
// rewritten only when its contents change.
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_builder.h"

int main(int argc, char** argv) {
    pf::asset_build::BuildOptions options;
    std::string symbol = "kEmbeddedAssetTable";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quality" && i + 1 < argc) {
            options.quality = std::stoi(argv[++i]);
        } else if (arg == "--cache" && i + 1 < argc) {
            options.cache_dir = argv[++i];
        } else if (arg == "--symbol" && i + 1 < argc) {
            symbol = argv[++i];
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3 || options.quality < 0 || options.quality > 11) {
        std::fprintf(stderr, "usage: %s [--quality 0-11] [--cache DIR] [--symbol NAME] PAGE_DIR OUT_CPP OUT_BLOB\n", argv[0]);
        return 2;
    }
    try {
        auto table = pf::asset_build::build_table(positional[0], options);
        bool has_index = false;
        for (const auto& f : table->files) has_index = has_index || f.key == "/index.html";
        if (!has_index)
            throw std::runtime_error("the page folder " + positional[0] + " has no index.html");
        pf::asset_build::write_if_changed(positional[2], table->blob);
        const bool changed =
            pf::asset_build::write_if_changed(positional[1], pf::asset_build::emit_source(*table, positional[2], symbol));
        std::printf("embedded file table: %zu files (%llu bytes) in %zu streams (%zu bytes)%s\n",
                    table->files.size(), static_cast<unsigned long long>(table->raw_bytes),
                    table->streams.size(), table->blob.size(), changed ? "" : ", unchanged");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pf_asset_table_gen: %s\n", e.what());
        return 1;
    }
}
