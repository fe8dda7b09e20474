/*
 * Checks minisign signatures and keys with real key pairs made in temporary folders. A test signs
 * a small file, then hands signature, bytes and announced version to check_update_signature and
 * compares the reason for refusal, which is empty on success. Signatures and public keys are
 * passed as base64 of their whole text files. The last two tests cover the key parser and the
 * search for the version field alone.
 */
#include <gtest/gtest.h>

#include "support/standin.h"
#include "updates/minisign.h"

namespace pf::updates {
namespace {

using testing::base64;
using testing::read_bytes;
using testing::read_text;
using testing::write_text;

class Minisign : public ::testing::Test {
protected:
    Minisign() : key_(dir_.path()) { write_text(file(), "the installer's bytes\n"); }
    std::filesystem::path file() const { return dir_.path() / "installer.tar"; }
    std::vector<std::uint8_t> bytes() const { return read_bytes(file()); }
    // "" when the signature passes, else the reason.
    std::string check(const std::string& sig, const std::string& announced, bool require = true) const {
        return check_update_signature(key_.pubkey_base64(), sig, bytes(), require, announced).error();
    }
    // Must stay declared before key_, which is built from its path and is destroyed before the
    // folder is.
    testing::TempDir dir_;
    testing::SigningKey key_;
};

// Both minisign forms must pass: "ED" signs a hash of the file, the legacy "Ed" signs the file
// itself.
TEST_F(Minisign, AcceptsPrehashedAndLegacySignatures) {
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "Ed" : "ED");
        const std::string sig = key_.sign(file(), "timestamp:1\tfile:installer.tar\tversion:0.3.0", legacy);
        auto parsed = parse_minisign_signature(sig);
        ASSERT_TRUE(parsed.is_ok()) << parsed.error();
        EXPECT_EQ(parsed.value().prehashed, !legacy);
        EXPECT_EQ(check(sig, "0.3.0"), "");
        EXPECT_EQ(check(sig, "v0.3.0"), "");  // leading "v"s are ignored
    }
}

// The version must be a tab-separated field of the signed comment and equal the announced one once
// a leading "v" is dropped.
TEST_F(Minisign, SignedVersionRules) {
    struct Case {
        const char* comment;
        const char* announced;
        bool ok;
    };
    const Case cases[] = {
        {"timestamp:1\tversion:0.3.0", "0.3.0", true},
        {"version:v0.3.0\tfile:x", "0.3.0", true},
        {"timestamp:1\tversion:0.3.1", "0.3.0", false},  // another version
        {"timestamp:1\tversion:0.3.0-beta.1", "0.3.0", false},
        {"timestamp:1\tfile:installer.tar", "0.3.0", false},  // no version stated
        {"timestamp:1 version:0.3.0", "0.3.0", false},        // not a tab-separated field
        {"timestamp:1\tversion:", "0.3.0", false},
        {"timestamp:1\tversion:garbage", "0.3.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        // Each comment is genuinely signed, so a refusal below can come only from the version
        // rule.
        const std::string sig = key_.sign(file(), c.comment);
        EXPECT_EQ(check(sig, c.announced).empty(), c.ok) << check(sig, c.announced);
    }
    // Without the requirement an unversioned signature passes.
    EXPECT_EQ(check(key_.sign(file(), "timestamp:1"), "0.3.0", false), "");
}

TEST_F(Minisign, RefusesTamperedFileCommentAndForeignKey) {
    const std::string sig = key_.sign(file(), "timestamp:1\tversion:0.3.0");
    // Another file.
    auto other = bytes();
    // Flips one bit of the last byte and keeps the length.
    other.back() ^= 1;
    EXPECT_EQ(check_update_signature(key_.pubkey_base64(), sig, other, true, "0.3.0").error(),
              "the signature does not match the file");
    // The trusted comment changed after signing: only the global signature notices.
    const std::string sig_file = read_text(dir_.path() / "last.minisig");
    std::string forged = sig_file;
    // "version:0.3.0" is 13 characters long, as is its replacement. Announcing 0.4.0 as well
    // satisfies the version rule, so the refusal must come from the comment's signature.
    forged.replace(forged.find("version:0.3.0"), 13, "version:0.4.0");
    EXPECT_EQ(check(base64(forged), "0.4.0"), "the trusted comment's signature does not match");
    // A key of someone else.
    testing::TempDir other_dir;
    testing::SigningKey other_key(other_dir.path());
    EXPECT_EQ(check_update_signature(other_key.pubkey_base64(), sig, bytes(), true, "0.3.0").error(),
              "the signature was made with another key");
    // Malformed texts.
    EXPECT_FALSE(check("not base64!", "0.3.0").empty());
    // The outer base64 is well formed here, but the text inside stops after two lines, without a
    // trusted comment or its signature.
    EXPECT_FALSE(check(base64("untrusted comment: x\nRWQ=\n"), "0.3.0").empty());
    EXPECT_FALSE(check_update_signature(base64("junk"), sig, bytes(), true, "0.3.0").is_ok());
}

TEST(MinisignKey, ParsesTheWholePublicKeyFile) {
    testing::TempDir dir;
    testing::SigningKey key(dir.path());
    const std::string b64 = key.pubkey_base64();
    // 152 characters are 38 groups of four, which hold 112 to 114 bytes: the comment line and the
    // key line encoded together.
    EXPECT_EQ(b64.size(), 152u);
    auto parsed = parse_minisign_key(b64);
    ASSERT_TRUE(parsed.is_ok()) << parsed.error();
    // The bare key line is not the configured form.
    const std::string pub = read_text(dir.path() / "key.pub");
    // A minisign key line encodes 42 bytes (2 for the algorithm, 8 for the key id, 32 for the
    // key), and 42 / 3 * 4 gives 56 characters.
    const std::string key_line = pub.substr(pub.find('\n') + 1, 56);
    EXPECT_FALSE(parse_minisign_key(key_line).is_ok());
}

// The name must start its field, so "xversion:1" does not count. The value comes back as written:
// "1" is returned although it is no full version.
TEST(SignedVersion, FindsTheField) {
    EXPECT_EQ(signed_version("a:1\tversion:1.2.3\tb:2"), "1.2.3");
    EXPECT_EQ(signed_version("version:1"), "1");
    EXPECT_EQ(signed_version("xversion:1"), std::nullopt);
    EXPECT_EQ(signed_version(""), std::nullopt);
}

}  // namespace
}  // namespace pf::updates
