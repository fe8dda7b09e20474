// A small page folder written at test time, and its table built in memory.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "asset_builder.h"
#include "manifest/asset_table.h"

namespace pf::testing_assets {

namespace fs = std::filesystem;

// Must be called from a running test, as the folder is named after it. The process id keeps test
// processes running side by side out of each other's folders.
inline fs::path fresh_dir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("pf-" + name + "-" + info->test_suite_name() + "-" + info->name() + "-" +
                    std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Returns void because ASSERT_TRUE needs that. A failed write ends only this function: write_tree
// goes on with its next file.
inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// SHA-256 and Base64 straight from OpenSSL, apart from the builder's code.
inline std::string sha256_base64(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    // Ample room: a 32-byte digest encodes to 44 characters plus the closing NUL, which n does not
    // count.
    unsigned char b64[128];
    const int n = EVP_EncodeBlock(b64, md, static_cast<int>(len));
    return std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n));
}

// The generator's sequence is fixed by the C++ standard, so the same size and seed give the same
// bytes on each platform.
inline std::string pseudo_random(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// Writes files (key without the leading "/" -> bytes) under dir.
inline void write_tree(const fs::path& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [rel, bytes] : files) write_file(dir / rel, bytes);
}

// The table is made from built's data. Members are destroyed in reverse order, so table goes
// before built; keep them declared this way round.
struct Built {
    fs::path dir;
    std::unique_ptr<asset_build::BuiltTable> built;
    std::unique_ptr<manifest::AssetTable> table;
};

inline Built build(const fs::path& dir, const std::map<std::string, std::string>& files,
                   asset_build::BuildOptions options = {}) {
    write_tree(dir, files);
    Built b;
    b.dir = dir;
    // Replaces a quality set by the caller; the other options pass through.
    options.quality = 5;   // quick; the stream format is the same
    b.built = asset_build::build_table(dir, options);
    b.table = std::make_unique<manifest::AssetTable>(b.built->data());
    return b;
}

}  // namespace pf::testing_assets
