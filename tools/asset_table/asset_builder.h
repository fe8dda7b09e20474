// Builds the embedded file table from a page folder: every file one brotli
// stream (22 window bits), identical files sharing a stream, perfect-hash
// maps over the keys, the page script's policy hash and each HTML file's
// inline-script hashes. Used by the generator (main.cpp) and by tests, which
// read a built table through its AssetTableData view.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/asset_table.h"

namespace pf::asset_build {

struct BuildOptions {
    int quality = 9;                    // brotli quality 0..11
    int window_bits = 22;
    unsigned threads = 0;               // 0: one per core
    std::filesystem::path cache_dir;    // compressed streams by content hash; empty: no cache
};

struct PerfectMap {
    std::uint64_t seed = 0;
    std::vector<manifest::Displacement> buckets;
    std::vector<std::uint32_t> slot_of_key;   // input position -> slot
};

// Finds a seed and displacement pairs under which the keys land in distinct
// slots. Keys must be distinct. Deterministic for a given key list.
PerfectMap build_perfect_map(const std::vector<std::string>& keys);

// "'sha256-" + standard Base64 of SHA-256(bytes) + "'".
std::string csp_hash(std::string_view bytes);

// The inline scripts of an HTML text (script elements without src), their
// text exactly as written; and the src values of its other script elements.
struct HtmlScripts {
    std::vector<std::string> inline_texts;
    std::vector<std::string> sources;
};
HtmlScripts scan_html_scripts(std::string_view html);

class BuiltTable {
public:
    struct File {
        std::string key;
        std::uint32_t stream = 0;       // index into streams
    };
    struct Stream {
        std::uint64_t offset = 0, length = 0;
        std::string sha256_hex;         // of the uncompressed bytes
    };

    std::vector<File> files;            // sorted by key
    std::vector<Stream> streams;
    std::string blob;                   // every stream, back to back
    std::vector<std::string> script_hashes;
    std::vector<std::pair<std::string, std::vector<std::string>>> inline_hashes;  // sorted by key
    PerfectMap file_map;                // over files' keys, in files' order
    PerfectMap html_map;                // over inline_hashes' keys
    std::uint64_t raw_bytes = 0;        // uncompressed, counted per key

    // A view in the run-time form; valid while this object lives and is not changed.
    const manifest::AssetTableData& data();

    BuiltTable() = default;
    BuiltTable(const BuiltTable&) = delete;
    BuiltTable& operator=(const BuiltTable&) = delete;

private:
    std::vector<manifest::AssetEntry> entries_;
    std::vector<std::string_view> script_views_;
    std::vector<manifest::HtmlScriptHashes> html_entries_;
    std::vector<std::string_view> inline_views_;
    manifest::AssetTableData data_;
};

// Walks the folder (every regular file, at any depth) and builds its table.
// Throws std::runtime_error with a plain message on failure: the folder is
// missing, a file cannot be read, or "/index.html" names a script that the
// folder does not hold.
std::unique_ptr<BuiltTable> build_table(const std::filesystem::path& page_dir,
                                        const BuildOptions& options);

// The C++ source that holds the table's index and brings in the blob with
// .incbin from blob_path. It defines pf::manifest::<symbol> (an AssetTableData);
// tables of other names can be linked into one program beside the build's own.
std::string emit_source(const BuiltTable& table, const std::filesystem::path& blob_path,
                        const std::string& symbol = "kEmbeddedAssetTable");

// Writes the file only when its contents differ, so an unchanged table does
// not rebuild and relink what depends on it. Returns true when written.
bool write_if_changed(const std::filesystem::path& path, std::string_view contents);

}  // namespace pf::asset_build
