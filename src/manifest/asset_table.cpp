/*
 * Answers key lookups on the constant table. A key is hashed to a bucket, the bucket's
 * displacement gives a slot, and the key stored in that slot decides whether it is a hit. For a
 * hit the entry's range of the blob is checked and then decompressed into a buffer of the caller's
 * own. The script hashes take the same path through a second index. Nothing is cached, so each
 * lookup decompresses again.
 */
#include "manifest/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace pf::manifest {

// The whole input is offered at once, so a decoder asking for more input means a truncated stream.
// The output buffer doubles until all fits: a 1000-byte stream holding 3500 bytes goes through
// 1000, 2000 and 4000, then is trimmed to 3500.
std::optional<std::string> decompress_stream(const unsigned char* data, std::size_t size) {
    // The deleter frees the decoder on every return below.
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;
    std::string out;
    // At least 1, since doubling a size of 0 would never grow it.
    out.resize(std::max<std::size_t>(size, 1));   // capacity starts at the stream's length
    const std::uint8_t* next_in = data;
    std::size_t avail_in = size;
    std::size_t produced = 0;
    for (;;) {
        std::size_t avail_out = out.size() - produced;
        // Taken anew on each pass because resize may move the buffer; next_in and avail_in carry
        // over, so decoding resumes where it stopped.
        auto* next_out = reinterpret_cast<std::uint8_t*>(out.data() + produced);
        const BrotliDecoderResult r = BrotliDecoderDecompressStream(
            state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
        produced = out.size() - avail_out;
        switch (r) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                if (avail_in != 0) return std::nullopt;   // bytes beyond the stream's end
                out.resize(produced);
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                out.resize(out.size() * 2);
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:   // the stream is cut short
            case BROTLI_DECODER_RESULT_ERROR:
            default:
                return std::nullopt;
        }
    }
}

namespace {

// The slot a key would occupy, or nullopt for an empty map.
std::optional<std::uint32_t> slot_for(const PerfectIndex& index, std::string_view key) {
    // Also keeps the modulo below from dividing by zero. A key that is not in the map still gets a
    // slot, so callers must compare the stored key.
    if (index.entry_count == 0 || index.bucket_count == 0) return std::nullopt;
    const KeyHash h = key_hash(index.seed, key);
    const Displacement d = index.buckets[h.g % index.bucket_count];
    return slot_of(h, d, index.entry_count);
}

}  // namespace

const AssetEntry* AssetTable::find(std::string_view key) const {
    const auto slot = slot_for(data_->file_index, key);
    if (!slot) return nullptr;
    const AssetEntry& e = data_->files[*slot];
    return e.key == key ? &e : nullptr;
}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
    const AssetEntry* e = find(key);
    if (!e) return std::nullopt;
    // Subtracting instead of adding offset and length avoids wraparound; the first test keeps the
    // subtraction from going below zero. With a blob of 100, offset 90 and length 20, 20 > 10 is
    // refused.
    if (e->offset > data_->blob_size || e->length > data_->blob_size - e->offset) return std::nullopt;
    return decompress_stream(data_->blob + e->offset, static_cast<std::size_t>(e->length));
}

std::vector<std::string> AssetTable::csp_hashes(std::string_view key) const {
    std::vector<std::string> out;
    // These are added for every key, even one without an HTML entry.
    for (std::uint32_t i = 0; i < data_->script_hash_count; ++i)
        out.emplace_back(data_->script_hashes[i]);
    if (const auto slot = slot_for(data_->html_index, key)) {
        const HtmlScriptHashes& h = data_->html[*slot];
        if (h.key == key)
            for (std::uint32_t i = 0; i < h.count; ++i)
                out.emplace_back(data_->inline_hashes[h.first + i]);
    }
    return out;
}

std::vector<std::string_view> AssetTable::keys() const {
    std::vector<std::string_view> out;
    out.reserve(size());
    for (std::uint32_t i = 0; i < data_->file_index.entry_count; ++i) out.push_back(data_->files[i].key);
    // The entries lie in slot order, which follows the hash, so they are sorted by name here. The
    // views still point at the table's own text.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace pf::manifest
