/*
 * Reads minisign public keys and signatures and checks update data against them with libsodium.
 * Keys and signatures arrive as whole minisign files wrapped in an outer Base64 layer, so parsing
 * decodes the file, splits it into lines and decodes the Base64 lines inside.
 * check_update_signature runs the chain in order: parse both, verify the data and the trusted
 * comment, and only then read a version out of that comment. Each step returns the first failure
 * as text, and nothing is kept between calls.
 */
#include "updates/minisign.h"

#include <cstring>

#include <sodium.h>

#include "base/semver.h"

namespace pf::updates {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

bool sodium_ready() {
    // The static runs sodium_init once, even with several threads arriving together. It returns 1
    // when the library was already started, so only a negative value is a failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Base64 (standard alphabet, padded); `ignore` lists characters skipped.
std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text, const char* ignore) {
    if (!sodium_ready()) return std::nullopt;
    // Four characters give three bytes, and the extra 3 covers a remainder: 56 characters reserve
    // 45 bytes for a 42-byte key. The real length is set after decoding.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_base642bin reports success even if it stopped early at a
    // foreign character, so the end must be compared with the end of the text, or trailing junk
    // would pass.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), ignore, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

// The lines of a decoded file; a final line feed and CRs before line feeds
// are allowed.
std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line feed adds no empty line: "a\n" gives one line, "a\n\nb" gives three. Empty
    // input gives none, which the callers' size checks refuse.
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool starts_with(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

Outcome<MinisignKey> parse_minisign_key(std::string_view base64_file) {
    using Out = Outcome<MinisignKey>;
    auto file = from_base64(base64_file, " \t\r\n");
    if (!file) return Out::fail("the public key is not Base64");
    auto lines = lines_of(*file);
    if (lines.size() < 2 || !starts_with(lines[0], kUntrusted)) return Out::fail("the public key file is malformed");
    // Blank lines after the key are tolerated, but any other content is refused rather than
    // silently ignored.
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (!lines[i].empty()) return Out::fail("the public key file is malformed");
    // Unlike the outer layer, the inner line allows no whitespace, since no characters are passed
    // to be skipped.
    auto raw = from_base64(lines[1], nullptr);
    // 42 bytes are 2 of algorithm, 8 of key id and 32 of Ed25519 key, which fixes the offsets 2
    // and 10 used below.
    if (!raw || raw->size() != 42) return Out::fail("the public key is malformed");
    if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return Out::fail("the public key's algorithm is not supported");
    MinisignKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.public_key.data(), raw->data() + 10, 32);
    return Out::ok(key);
}

Outcome<MinisignSignature> parse_minisign_signature(std::string_view base64_file) {
    using Out = Outcome<MinisignSignature>;
    auto file = from_base64(base64_file, " \t\r\n");
    if (!file) return Out::fail("the signature is not Base64");
    auto lines = lines_of(*file);
    // The four lines are the untrusted comment, the signature, the trusted comment and the global
    // signature. The size test must come first, as the others index into the list.
    if (lines.size() < 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted))
        return Out::fail("the signature file is malformed");
    for (std::size_t i = 4; i < lines.size(); ++i)
        if (!lines[i].empty()) return Out::fail("the signature file is malformed");
    auto raw = from_base64(lines[1], nullptr);
    auto global = from_base64(lines[3], nullptr);
    // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature; the global signature is a bare
    // 64. The fixed-size copies below rely on both checks.
    if (!raw || raw->size() != 74 || !global || global->size() != 64) return Out::fail("the signature is malformed");
    MinisignSignature sig;
    if ((*raw)[0] != 'E') return Out::fail("the signature's algorithm is not supported");
    // "Ed" signs the file's own bytes, "ED" their BLAKE2b hash; verify_minisign picks its path by
    // this flag.
    if ((*raw)[1] == 'd')
        sig.prehashed = false;
    else if ((*raw)[1] == 'D')
        sig.prehashed = true;
    else
        return Out::fail("the signature's algorithm is not supported");
    std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
    std::memcpy(sig.signature.data(), raw->data() + 10, 64);
    // Stored without its prefix because the global signature covers only the text after it;
    // keeping the prefix would make verification fail.
    sig.trusted_comment = lines[2].substr(kTrusted.size());
    std::memcpy(sig.global_signature.data(), global->data(), 64);
    return Out::ok(sig);
}

Outcome<std::string> verify_minisign(const MinisignKey& key, const MinisignSignature& sig,
                                     const std::vector<std::uint8_t>& data) {
    using Out = Outcome<std::string>;
    if (!sodium_ready()) return Out::fail("the crypto library could not start");
    // The id is only a label that gives a clearer error for a mismatched key; the proof is the
    // signature check that follows.
    if (key.key_id != sig.key_id) return Out::fail("the signature was made with another key");
    int bad;
    if (sig.prehashed) {
        // The prehashed form signs the full 64-byte hash, so the length must stay at the maximum.
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
        bad = crypto_sign_verify_detached(sig.signature.data(), hash.data(), hash.size(), key.public_key.data());
    } else {
        bad = crypto_sign_verify_detached(sig.signature.data(), data.data(), data.size(), key.public_key.data());
    }
    if (bad) return Out::fail("the signature does not match the file");
    // The global signature covers the 64 signature bytes followed by the comment, which ties the
    // comment to this one signature: a comment moved over from another release's signature fails
    // here.
    std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
    global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
    if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(),
                                    key.public_key.data()))
        return Out::fail("the trusted comment's signature does not match");
    return Out::ok(sig.trusted_comment);
}

std::optional<std::string> signed_version(std::string_view trusted_comment) {
    constexpr std::string_view kField = "version:";
    std::size_t start = 0;
    // Fields are separated by tabs and the first match wins: "timestamp:5\tversion:1.2.3" skips
    // the first field and gives "1.2.3". Allowing start to equal the size handles a trailing tab,
    // where substr yields an empty field and the loop ends.
    while (start <= trusted_comment.size()) {
        std::size_t tab = trusted_comment.find('\t', start);
        std::string_view field =
            trusted_comment.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (field.substr(0, kField.size()) == kField) return std::string(field.substr(kField.size()));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return std::nullopt;
}

Outcome<void> check_update_signature(const std::string& pubkey_base64, const std::string& signature_base64,
                                     const std::vector<std::uint8_t>& data, bool require_signed_version,
                                     const std::string& announced_version) {
    using Out = Outcome<void>;
    auto key = parse_minisign_key(pubkey_base64);
    if (!key.is_ok()) return Out::fail(key.error());
    auto sig = parse_minisign_signature(signature_base64);
    if (!sig.is_ok()) return Out::fail(sig.error());
    auto comment = verify_minisign(key.value(), sig.value(), data);
    if (!comment.is_ok()) return Out::fail(comment.error());
    if (!require_signed_version) return Out::ok();
    auto version = signed_version(comment.value());
    if (!version) return Out::fail("the signature does not state a version");
    auto signed_v = parse_semver_loose(*version);
    auto announced = parse_semver_loose(announced_version);
    // Both texts must parse, and they are compared as versions rather than as strings. This stops
    // a correctly signed older archive from being announced under a newer version.
    if (!signed_v || !announced || !(*signed_v == *announced))
        return Out::fail("the signature is for version " + *version + ", not " + announced_version);
    return Out::ok();
}

}  // namespace pf::updates
