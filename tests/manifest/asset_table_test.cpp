// The embedded file table: building it from a folder, finding exactly its
// keys, shared streams, fresh buffers, corrupt streams and the policy hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "asset_fixture.h"

namespace pf {
namespace {

using namespace testing_assets;
using manifest::AssetTable;

// Serves both as the bundle's content and as the input of the expected script hash, so the hash
// test depends on exactly these bytes.
const std::string kScript = "console.log('page');\n";
// The hex escape 89 ends at the P, which is not a hex digit. The explicit length takes the 8
// header bytes, so the whole content is 14 bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// Thirteen files with eleven distinct contents, since three icons hold the same bytes. The stream
// count in IdenticalFilesShareOneStream relies on that, so a new duplicate here changes the
// subtraction there. Two names end in .html, which the inline hash test counts.
std::map<std::string, std::string> fixture_files() {
    std::string repetitive;
    // Each row is 6 bytes, so this makes 120000 bytes that repeat every seven rows and compress
    // very well.
    for (int i = 0; i < 20000; ++i) repetitive += "row " + std::to_string(i % 7) + "\n";
    return {
        {"index.html", "<!doctype html><script type=\"module\" crossorigin src=\"/assets/index-abc.js\"></script>"},
        {"assets/index-abc.js", kScript},
        {"assets/index-abc.css", "body{}"},
        {"icons/search.png", kPng},
        {"icons/search_results.png", kPng},
        {"icons/village/deep/copy.png", kPng},
        {"icons/other.png", kPng + "!"},
        {"empty.txt", ""},
        {"with space.txt", "spaced"},
        {"caf\xC3\xA9/na\xC3\xAFve.txt", "accents"},
        {"a/b/c/d/deep.bin", pseudo_random(70000, 7)},
        {"big.txt", repetitive},   // far larger than its stream: the buffer grows
        {"sub/page.html", "<p>x</p><SCRIPT>inline()</SCRIPT>"},
    };
}

class AssetTableTest : public ::testing::Test {
protected:
    // files_ is filled when the fixture object is constructed, before SetUp runs, so the folder
    // and the expected bytes come from the same map. Each test gets a freshly built table.
    void SetUp() override { t_ = build(fresh_dir("table"), files_); }
    void TearDown() override { fs::remove_all(t_.dir); }
    std::map<std::string, std::string> files_ = fixture_files();
    Built t_;
};

// Paths on disk are relative, while table keys start with a slash, so "index.html" is looked up as
// "/index.html".
TEST_F(AssetTableTest, FindsEveryFileWithItsBytes) {
    ASSERT_EQ(t_.table->size(), files_.size());
    std::vector<std::string_view> expected;
    for (const auto& [rel, bytes] : files_) {
        const std::string key = "/" + rel;
        auto got = t_.table->lookup(key);
        ASSERT_TRUE(got.has_value()) << key;
        EXPECT_EQ(*got, bytes) << key;
    }
    // The order of keys() is left open: both sides are compared as sets.
    auto keys = t_.table->keys();
    std::set<std::string> want;
    for (const auto& [rel, bytes] : files_) want.insert("/" + rel);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), want);
}

// A perfect hash sends unknown strings to some slot as well, so a hit has to be confirmed against
// the stored key. These names differ from a real key by as little as one character, and both
// lookup and find must reject them.
TEST_F(AssetTableTest, FindsNoNearMiss) {
    for (const auto& [rel, bytes] : files_) {
        const std::string key = "/" + rel;
        std::string upper = key;
        // The cast to unsigned char matters for the accented names: their bytes are negative where
        // char is signed, and std::toupper is undefined for such values.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // For "/index.html" this tries "index.html", "/index.html/", "//index.html", "/index.htm",
        // "/index.htmlx", " /index.html" and "/INDEX.HTML". Keys are therefore matched byte for
        // byte, with no trimming, slash clean-up or case folding.
        for (const std::string& miss : {rel, key + "/", "/" + key, key.substr(0, key.size() - 1), key + "x",
                                        " " + key, upper}) {
            EXPECT_FALSE(t_.table->lookup(miss).has_value()) << "'" << miss << "' for " << key;
            EXPECT_EQ(t_.table->find(miss), nullptr) << miss;
        }
    }
    // Folders are not entries, with or without a final slash, even when files lie below them.
    for (const char* miss : {"", "/", "/icons", "/icons/", "/caf\xC3\xA9", "/a/b/c/d"})
        EXPECT_FALSE(t_.table->lookup(miss).has_value()) << miss;
}

TEST_F(AssetTableTest, IdenticalFilesShareOneStream) {
    const auto* a = t_.table->find("/icons/search.png");
    const auto* b = t_.table->find("/icons/search_results.png");
    const auto* c = t_.table->find("/icons/village/deep/copy.png");
    const auto* other = t_.table->find("/icons/other.png");
    ASSERT_TRUE(a && b && c && other);
    EXPECT_EQ(a->offset, b->offset);
    EXPECT_EQ(a->offset, c->offset);
    EXPECT_EQ(a->length, c->length);
    // This content differs from the shared one by a single trailing byte, which is enough to need
    // its own stream.
    EXPECT_NE(a->offset, other->offset);
    // Three names share one stream, which saves two: 13 files give 11 streams. The empty file
    // still counts as one.
    EXPECT_EQ(t_.built->streams.size(), files_.size() - 2);
    // The stream lengths must add up to the whole blob. A second copy of the shared icon written
    // to the blob but not listed would leave the sum short.
    std::uint64_t total = 0;
    for (const auto& s : t_.built->streams) total += s.length;
    EXPECT_EQ(total, t_.built->blob.size());
}

TEST_F(AssetTableTest, EachLookupGivesItsOwnBuffer) {
    auto first = t_.table->lookup("/big.txt");
    auto second = t_.table->lookup("/big.txt");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    // Both results are still alive here, so different addresses prove separate buffers. The casts
    // make a failure print addresses instead of the whole text.
    EXPECT_NE(static_cast<const void*>(first->data()), static_cast<const void*>(second->data()));
    // Writing to one result must not reach the table or a later caller, so the next lookup has to
    // return the original bytes.
    first->assign("changed");
    EXPECT_EQ(*t_.table->lookup("/big.txt"), files_["big.txt"]);
    // The 120000 bytes must come from a stream of under 12000, so an output buffer sized close to
    // the stream's length would have to grow many times over.
    EXPECT_GT(second->size(), 10 * t_.table->find("/big.txt")->length);
}

// An empty file and a missing one must stay distinguishable: the first gives a value holding an
// empty string, the second gives no value.
TEST_F(AssetTableTest, EmptyFileIsFoundEmpty) {
    auto got = t_.table->lookup("/empty.txt");
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->empty());
}

// Each case damages copies of the blob and the file entries, then builds a table over them. The
// damaged file must read as missing instead of returning partial bytes, while another file in the
// same table still reads correctly.
TEST_F(AssetTableTest, CorruptStreamCountsAsMissing) {
    const auto& data = t_.built->data();
    const auto* victim = t_.table->find("/a/b/c/d/deep.bin");
    ASSERT_NE(victim, nullptr);

    struct Case {
        const char* what;
        // Receives copies, so the cases can't affect one another. victim points into the undamaged
        // entries, so its offset and length stay valid while a case edits the copy.
        std::function<void(std::string& blob, std::vector<manifest::AssetEntry>& files)> spoil;
    };
    const std::vector<Case> cases = {
        {"bytes overwritten",
         [&](std::string& blob, auto&) {
             // Overwrites the start of the stream only. Neighbouring streams keep their bytes,
             // which the check on the other file depends on.
             for (std::uint64_t i = 0; i < 16; ++i) blob[victim->offset + i] = static_cast<char>(0xff);
         }},
        {"cut short",
         [&](std::string&, auto& files) {
             // The entry now ends three bytes before its stream does, so decoding runs out of
             // input before the stream is complete.
             for (auto& f : files)
                 if (f.key == victim->key) f.length -= 3;
         }},
        {"followed by more bytes",
         [&](std::string& blob, auto& files) {
             // The extra byte must lie inside the blob, or this case would only repeat the
             // out-of-range one. A failed ASSERT here returns from the lambda, not from the test.
             ASSERT_LT(victim->offset + victim->length, blob.size());
             // The longer entry takes in one byte that follows the stream in the blob, so the
             // decoder finishes with input left over.
             for (auto& f : files)
                 if (f.key == victim->key) f.length += 1;
         }},
        {"outside the blob",
         [&](std::string& blob, auto& files) {
             // The offset itself is still valid, being the last byte, but 100 bytes from there run
             // 99 past the end. The comma keeps both assignments under the if.
             for (auto& f : files)
                 if (f.key == victim->key) f.offset = blob.size() - 1, f.length = 100;
         }},
    };
    for (const auto& c : cases) {
        std::string blob = t_.built->blob;
        std::vector<manifest::AssetEntry> files(data.files, data.files + data.file_index.entry_count);
        c.spoil(blob, files);
        // Only the blob and the entries are replaced. The keys are unchanged, so the original
        // index still leads to the right entry and the failure comes from the stream. The data
        // holds raw pointers, so the local blob and files have to outlive the table.
        manifest::AssetTableData spoiled = data;
        spoiled.blob = reinterpret_cast<const unsigned char*>(blob.data());
        spoiled.blob_size = blob.size();
        spoiled.files = files.data();
        const AssetTable table(spoiled);
        EXPECT_FALSE(table.lookup("/a/b/c/d/deep.bin").has_value()) << c.what;
        EXPECT_EQ(*table.lookup("/with space.txt"), "spaced") << c.what;
    }
    // A whole stream followed by stray bytes is not one valid stream either.
    std::string stream = t_.built->blob.substr(victim->offset, victim->length) + "x";
    EXPECT_FALSE(manifest::decompress_stream(reinterpret_cast<const unsigned char*>(stream.data()),
                                             stream.size()));
}

TEST_F(AssetTableTest, ScriptHashIsSha256OfThePageScript) {
    // The hash covers the bytes of the script file that index.html names in src, not the page's
    // own text.
    const std::string expected = "'sha256-" + sha256_base64(kScript) + "'";
    ASSERT_EQ(t_.built->script_hashes, std::vector<std::string>{expected});
    // The opening quote and "sha256-" take 8 characters, the base64 of 32 bytes takes 44 and the
    // closing quote 1, which makes 53.
    EXPECT_EQ(expected.size(), 53u);
    EXPECT_EQ(t_.table->csp_hashes("/index.html"), std::vector<std::string>{expected});
    // An HTML file's own inline scripts follow the page script's hash.
    EXPECT_EQ(t_.table->csp_hashes("/sub/page.html"),
              (std::vector<std::string>{expected, "'sha256-" + sha256_base64("inline()") + "'"}));
    // Every HTML file has an entry; the skeleton's list is empty.
    ASSERT_EQ(t_.built->inline_hashes.size(), 2u);
    // index.html loads its script through src and has no inline text, so its own list is empty and
    // csp_hashes returns just the page script's hash for it.
    EXPECT_EQ(t_.built->inline_hashes[0].first, "/index.html");
    EXPECT_TRUE(t_.built->inline_hashes[0].second.empty());
}

// Both a script reference that leads to no file and a folder that doesn't exist must stop the
// build with an exception, so neither can produce a table.
TEST(AssetTableBuild, FailsWhenTheSkeletonNamesAMissingScript) {
    const fs::path dir = fresh_dir("missing-script");
    write_tree(dir, {{"index.html", "<script type=module src=\"/assets/gone.js\"></script>"}});
    EXPECT_THROW(asset_build::build_table(dir, {}), std::runtime_error);
    EXPECT_THROW(asset_build::build_table(dir / "nope", {}), std::runtime_error);
    fs::remove_all(dir);
}

// A folder without index.html is accepted, unlike one whose index.html names a missing script. The
// resulting table answers lookups and hash queries with nothing instead of failing.
TEST(AssetTableBuild, EmptyTableFindsNothing) {
    const fs::path dir = fresh_dir("empty");
    auto built = asset_build::build_table(dir, {});
    const AssetTable table(built->data());
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.lookup("/index.html"));
    EXPECT_TRUE(table.csp_hashes("/index.html").empty());
    fs::remove_all(dir);
}

TEST(AssetTableBuild, CachedStreamsAreReusedCheckedAndPruned) {
    const fs::path dir = fresh_dir("cache");
    const fs::path cache = dir / "cache";
    const fs::path page = dir / "page";
    asset_build::BuildOptions options;
    options.cache_dir = cache;
    auto first = build(page, {{"one.txt", "first file"}, {"two.txt", "second file"}}, options);
    std::vector<fs::path> cached;
    // The two files differ in content, so each has its own cache entry. The paths are collected
    // first, so the later overwriting doesn't disturb the directory iteration.
    for (const auto& e : fs::directory_iterator(cache)) cached.push_back(e.path());
    ASSERT_EQ(cached.size(), 2u);
    // A spoiled cache entry is not trusted, and a stale one is removed.
    for (const auto& p : cached) write_file(p, "garbage");
    // No page file belongs to this entry, so the next build must delete it. The text file added
    // next has a name of another form and must survive, which keeps pruning away from unrelated
    // files.
    write_file(cache / (std::string(64, 'a') + ".q5w22.br"), "stale");
    write_file(cache / "keep-me.txt", "not ours");
    // The empty map adds no files: the page folder still holds both from the first build, so only
    // the cache has changed.
    auto second = build(page, {}, options);
    EXPECT_EQ(*second.table->lookup("/one.txt"), "first file");
    EXPECT_EQ(*second.table->lookup("/two.txt"), "second file");
    // The garbage must be replaced by streams identical to the first ones, so the state of the
    // cache can't change the output.
    EXPECT_EQ(second.built->blob, first.built->blob);
    EXPECT_FALSE(fs::exists(cache / (std::string(64, 'a') + ".q5w22.br")));
    EXPECT_TRUE(fs::exists(cache / "keep-me.txt"));
    fs::remove_all(dir);
}

TEST(AssetTableBuild, PerfectMapPlacesManyKeysInDistinctSlots) {
    std::vector<std::string> keys;
    for (int i = 0; i < 421; ++i) keys.push_back("/models/village/prop-" + std::to_string(i) + ".glb");
    const auto map = asset_build::build_perfect_map(keys);
    // About five keys share each bucket: 421 / 85 is 4.95.
    EXPECT_EQ(map.buckets.size(), 85u);
    // The set drops repeated slots, so equal sizes mean that no two keys collide.
    std::set<std::uint32_t> slots(map.slot_of_key.begin(), map.slot_of_key.end());
    EXPECT_EQ(slots.size(), keys.size());
    // Recomputes each slot from the seed and the bucket's value with the manifest functions. The
    // builder and this calculation must agree for each key, or a lookup would land on another
    // file's entry.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto h = manifest::key_hash(map.seed, keys[i]);
        EXPECT_EQ(manifest::slot_of(h, map.buckets[h.g % map.buckets.size()], 421), map.slot_of_key[i]);
    }
}

TEST(AssetTableBuild, SipHashMatchesTheReferenceVectors) {
    // SipHash-2-4, key 00..0f, the reference implementation's vectors.
    std::string msg;
    // Bytes 0 to 14, appended one at a time because the first is a zero that would end a C string.
    // Fifteen bytes cover one full 8-byte block and a 7-byte tail.
    for (int i = 0; i < 15; ++i) msg += static_cast<char>(i);
    // The 16 key bytes are read as two little-endian words, so byte 00 ends up lowest in k0 and
    // byte 08 lowest in k1.
    const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
    EXPECT_EQ(manifest::siphash(2, 4, k0, k1, "", false).lo, 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(manifest::siphash(2, 4, k0, k1, msg, false).lo, 0xa129ca6149be45e5ULL);
}

// Covers a commented-out script, a ">" inside a quoted attribute, upper-case tags, a space in the
// closing tag, a longer tag name and an unquoted src. Inline text keeps its line breaks, because a
// script hash covers the exact text between the tags.
TEST(AssetTableBuild, ScansScriptElements) {
    const auto s = asset_build::scan_html_scripts(
        "<!-- <script>commented()</script> -->"
        "<script type=\"module\" crossorigin src=\"/assets/a.js\"></script>"
        "<SCRIPT data-x='>'>one()</SCRIPT >"
        "<scripts>not a script</scripts>"
        "<script src=/b.js defer></script>"
        "<script>\ntwo()\n</script>");
    EXPECT_EQ(s.sources, (std::vector<std::string>{"/assets/a.js", "/b.js"}));
    EXPECT_EQ(s.inline_texts, (std::vector<std::string>{"one()", "\ntwo()\n"}));
}

TEST(AssetTableBuild, EmittedSourceSpellsEveryKeyAndTheBlob) {
    const fs::path dir = fresh_dir("emit");
    auto b = build(dir / "page", {{"index.html", "<p>"}, {"caf\xC3\xA9 \"q\"?.txt", "x"}});
    const std::string src = asset_build::emit_source(*b.built, dir / "blob \"x\".bin");
    // Bytes outside ASCII, quotes and question marks become three-digit octal escapes: C3 is 303
    // and a quote is 042. An octal escape takes at most three digits, so a digit that follows in
    // the name can't be drawn into it.
    EXPECT_NE(src.find("\"/caf\\303\\251 \\042q\\042\\077.txt\"sv"), std::string::npos) << src;
    EXPECT_NE(src.find("\"/index.html\"sv"), std::string::npos);
    // The path is escaped twice, once for the assembler's string and once for the C++ literal
    // around it. A quote in the file name therefore appears as three backslashes and a quote.
    EXPECT_NE(src.find(".incbin \\\"" + (dir / "blob \\\\\\\"x\\\\\\\".bin").string() + "\\\""), std::string::npos)
        << src;
    EXPECT_TRUE(asset_build::write_if_changed(dir / "out.cpp", src));
    // The second call has the same content to write and must report that nothing changed.
    EXPECT_FALSE(asset_build::write_if_changed(dir / "out.cpp", src));
    fs::remove_all(dir);
}

// The table compiled into this program from the page folder.
TEST(EmbeddedAssetTable, HoldsTheSkeletonAndItsScriptHash) {
    const AssetTable& table = manifest::embedded_asset_table();
    auto html = table.lookup("/index.html");
    ASSERT_TRUE(html.has_value());
    EXPECT_FALSE(table.lookup("index.html").has_value());
    std::smatch m;
    // The match refers to the text inside html, so that string must stay alive while m is used.
    // The bundle's name is read from the page because only its "index-" prefix is known here.
    ASSERT_TRUE(std::regex_search(*html, m, std::regex(R"(<script[^>]*src="(/assets/index-[^"]+\.js)\")")));
    auto script = table.lookup(m[1].str());
    ASSERT_TRUE(script.has_value()) << m[1];
    // Comparing the whole list also requires that the embedded page has no inline script of its
    // own, since that would add a second hash.
    EXPECT_EQ(table.csp_hashes("/index.html"),
              std::vector<std::string>{"'sha256-" + sha256_base64(*script) + "'"});
    for (auto key : table.keys()) EXPECT_TRUE(table.lookup(key).has_value()) << key;
}

}  // namespace
}  // namespace pf
