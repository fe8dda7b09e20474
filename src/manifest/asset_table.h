// The embedded file table: every file of the built page folder, each kept as
// one brotli stream, found through a perfect-hash map over the keys ("/" and
// the file's path). Constant data made at build time by
// tools/asset_table (see asset_builder.h); lookups never change it, so any
// number of threads may read it at once without a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/asset_hash.h"

namespace pf::manifest {

// One key of the table and where its stream lies in the blob. Keys whose
// files are the same bytes point at the same stream.
struct AssetEntry {
    std::string_view key;
    std::uint64_t offset = 0;   // into AssetTableData::blob
    std::uint64_t length = 0;   // compressed length
};

// A perfect-hash map over `entry_count` entries: the bucket of a key is its
// hash's g modulo bucket_count, the slot follows from the bucket's pair.
struct PerfectIndex {
    std::uint64_t seed = 0;
    const Displacement* buckets = nullptr;
    std::uint32_t bucket_count = 0;
    std::uint32_t entry_count = 0;
};

// The inline-script hashes of one HTML file: `count` texts of
// AssetTableData::inline_hashes from `first` on.
struct HtmlScriptHashes {
    std::string_view key;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Plain constant data, as the generator writes it (or as a test builds it).
struct AssetTableData {
    const unsigned char* blob = nullptr;
    std::uint64_t blob_size = 0;
    const AssetEntry* files = nullptr;      // indexed by file_index's slots
    PerfectIndex file_index;
    const std::string_view* script_hashes = nullptr;  // "'sha256-…'" of the page script
    std::uint32_t script_hash_count = 0;
    const HtmlScriptHashes* html = nullptr; // indexed by html_index's slots
    PerfectIndex html_index;
    const std::string_view* inline_hashes = nullptr;
};

// Decompresses one whole brotli stream into a new buffer whose capacity
// starts at the stream's length; nullopt when the bytes are not exactly one
// valid stream (corrupt, cut short or followed by more bytes).
std::optional<std::string> decompress_stream(const unsigned char* data, std::size_t size);

class AssetTable {
public:
    explicit AssetTable(const AssetTableData& data) : data_(&data) {}

    // The file's bytes in a new buffer owned by the caller, or nullopt when
    // the key is not in the table or its stream does not decompress. The key
    // is compared whole, byte for byte; nothing is normalised here.
    std::optional<std::string> lookup(std::string_view key) const;

    // The stored entry for exactly this key, or nullptr.
    const AssetEntry* find(std::string_view key) const;

    // The policy sources an HTML answer of this key adds: the page-script
    // hashes, then the file's own inline-script hashes (if it has an entry).
    std::vector<std::string> csp_hashes(std::string_view key) const;

    std::size_t size() const { return data_->file_index.entry_count; }
    std::vector<std::string_view> keys() const;
    const AssetTableData& data() const { return *data_; }

private:
    const AssetTableData* data_;
};

// The table compiled into this program from the page folder.
const AssetTable& embedded_asset_table();

}  // namespace pf::manifest
