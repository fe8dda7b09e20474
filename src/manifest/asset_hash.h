// The key hash and slot choice of the embedded file table's perfect-hash maps.
// Shared by the build-time generator and the run-time lookup, so both pick the
// same slot for a key. SipHash-1-3 with a 128-bit result, keyed by the map's
// 64-bit seed; the first half picks the bucket, the two 32-bit words that
// remain are mixed with the bucket's displacement pair to give the slot.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace pf::manifest {

struct SipHash128 {
    std::uint64_t lo = 0, hi = 0;
};

namespace detail {

constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    }
};

inline std::uint64_t load_le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace detail

// SipHash-c-d over bytes under the 128-bit key (k0, k1). wide selects the
// 128-bit form; otherwise only `lo` is set (the 64-bit form).
inline SipHash128 siphash(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                          std::string_view bytes, bool wide) {
    detail::SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
                       k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
    if (wide) s.v1 ^= 0xee;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t whole = n - n % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const std::uint64_t m = detail::load_le64(p + i);
        s.v3 ^= m;
        for (int r = 0; r < c_rounds; ++r) s.round();
        s.v0 ^= m;
    }
    std::uint64_t b = static_cast<std::uint64_t>(n) << 56;
    for (std::size_t i = whole; i < n; ++i) b |= static_cast<std::uint64_t>(p[i]) << (8 * (i - whole));
    s.v3 ^= b;
    for (int r = 0; r < c_rounds; ++r) s.round();
    s.v0 ^= b;
    s.v2 ^= wide ? 0xee : 0xff;
    for (int r = 0; r < d_rounds; ++r) s.round();
    SipHash128 out;
    out.lo = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    if (wide) {
        s.v1 ^= 0xdd;
        for (int r = 0; r < d_rounds; ++r) s.round();
        out.hi = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    }
    return out;
}

// The three words a key gives under a map's seed.
struct KeyHash {
    std::uint32_t g, f1, f2;
};

inline KeyHash key_hash(std::uint64_t seed, std::string_view key) {
    const SipHash128 h = siphash(1, 3, seed, 0, key, true);
    return {static_cast<std::uint32_t>(h.lo >> 32), static_cast<std::uint32_t>(h.lo),
            static_cast<std::uint32_t>(h.hi)};
}

struct Displacement {
    std::uint32_t d1 = 0, d2 = 0;
};

// The slot (0 .. entry_count-1) that a key's hash and its bucket's pair select.
// Arithmetic wraps at 32 bits on purpose: the generator does the same.
inline std::uint32_t slot_of(const KeyHash& h, Displacement d, std::uint32_t entry_count) {
    const std::uint32_t mixed = d.d2 + h.f1 * d.d1 + h.f2;
    return mixed % entry_count;
}

// One bucket for every five entries, rounded up.
constexpr std::uint32_t bucket_count_for(std::uint32_t entries) { return (entries + 4) / 5; }

}  // namespace pf::manifest
