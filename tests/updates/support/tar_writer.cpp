/*
 * Lays out a tar archive in memory as 512-byte blocks: a header for each entry, its data padded
 * with zeros, and an end marker. Entries are written as given, without checks, so tests can build
 * broken archives.
 */
#include "tar_writer.h"

#include <cstdio>
#include <cstring>

namespace pf::updates::testing {

std::vector<std::uint8_t> make_tar(const std::vector<TarEntry>& entries) {
    std::vector<std::uint8_t> out;
    for (const auto& e : entries) {
        std::uint8_t h[512] = {};
        // Longer names are cut at 100 bytes; one of exactly 100 has no NUL.
        std::memcpy(h, e.name.data(), std::min<std::size_t>(e.name.size(), 100));
        std::snprintf(reinterpret_cast<char*>(h + 100), 8, "%07o", e.mode);
        std::snprintf(reinterpret_cast<char*>(h + 108), 8, "%07o", 0u);
        std::snprintf(reinterpret_cast<char*>(h + 116), 8, "%07o", 0u);
        std::snprintf(reinterpret_cast<char*>(h + 124), 12, "%011llo", static_cast<unsigned long long>(e.data.size()));
        std::snprintf(reinterpret_cast<char*>(h + 136), 12, "%011o", 0u);
        h[156] = static_cast<std::uint8_t>(e.type);
        std::memcpy(h + 157, e.link.data(), std::min<std::size_t>(e.link.size(), 100));
        std::memcpy(h + 257, "ustar", 6);
        std::memcpy(h + 263, "00", 2);
        // The checksum counts its own field as eight spaces, so the other fields must be filled in
        // before this.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (auto b : h) sum += b;
        std::snprintf(reinterpret_cast<char*>(h + 148), 8, "%06o", sum);
        out.insert(out.end(), h, h + 512);
        out.insert(out.end(), e.data.begin(), e.data.end());
        // Rounds up to whole blocks: 512 + 700 = 1212 bytes become 1536.
        out.resize((out.size() + 511) / 512 * 512, 0);
    }
    // Two zero blocks mark the end.
    out.resize(out.size() + 1024, 0);
    return out;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace pf::updates::testing
