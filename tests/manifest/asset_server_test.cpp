// The asset server: path normalisation and fallbacks, content types, the
// policy on every answer and the origin header, over a small built table.
#include <gtest/gtest.h>

#include <thread>

#include "asset_fixture.h"
#include "manifest/asset_server.h"

namespace pf {
namespace {

using namespace testing_assets;
using manifest::AssetServerConfig;

// The body of the script file that index.html names by src. The policy test hashes this same
// constant, so the two cannot drift apart.
const std::string kScript = "import './x';\n";
// The signature's length is given explicitly in this and the next three constants, because a
// string built from a bare literal would end at its first NUL.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "png";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg";
// The literal is split after \x18 because the "f" of "ftyp" is a hex digit and would otherwise be
// read as part of the escape. The two pieces make 4 + 8 = 12 bytes.
const std::string kMp4 = std::string("\0\0\0\x18" "ftypisom", 12) + "mp4";
const std::string kTtf = std::string("\0\1\0\0\0\x10", 6) + "ttf";
const std::string kGlb = "glTF\2\0\0\0model";
// script-src stands in the middle on purpose of the comparison: an added hash has to land before
// the semicolon, not at the end of the text.
const char* kPolicy = "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'";

// Keys have no leading slash here, while the built table is looked up with one. Some names exist
// for one case each: "100%.txt" holds a bare percent sign, and the "bad" file has the replacement
// character in its name, so that a path with an undecodable byte can find it.
std::map<std::string, std::string> server_files() {
    return {
        {"index.html", "<!doctype html><script type=\"module\" src=\"/assets/index-abc.js\"></script>"},
        {"assets/index-abc.js", kScript},
        {"assets/index-abc.css", "body{}"},
        {"icons/app.png", kPng},
        {"icons/search.png", kPng + "s"},
        {"icons/search_results.png", kPng + "s"},
        {"icons/coin.svg", "<svg/>"},
        {"fonts/PlusJakartaSans.ttf", kTtf},
        {"fonts/PlusJakartaSans-OFL.txt", "licence"},
        {"onboarding/preview.mp4", kMp4},
        {"looks/village.jpg", kJpeg},
        {"models/soft-clay/rack.glb", kGlb},
        {"docs/index.html", "<p>docs</p><script>docs()</script>"},
        {"caf\xC3\xA9.txt", "accented"},
        {"bad\xEF\xBF\xBD.txt", "replaced"},
        {"100%.txt", "percent"},
        {"plain", "no extension"},
        {"assets/index-abc.js.map", "{\"version\":3}"},
        {"draco/decoder.wasm", std::string("\0asm\1\0\0\0", 8)},
        {"fonts/Other.woff2", "wOF2font"},
        {"models/unnamed", kGlb},
    };
}

// Each test gets its own fixture object, and so its own folder, table and config_. A test may
// change config_ without affecting the others.
class AssetServerTest : public ::testing::Test {
protected:
    void SetUp() override { t_ = build(fresh_dir("server"), server_files()); }
    void TearDown() override { fs::remove_all(t_.dir); }

    platform::AssetResponse get(const std::string& path) const {
        return manifest::serve_asset(*t_.table, config_, {"pennyfold://app" + path, path, "main"});
    }
    // Names are compared exactly, case included, and the first match is returned. None tells a
    // missing header from one with an empty value.
    static std::optional<std::string> header(const platform::AssetResponse& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return std::nullopt;
    }

    Built t_;
    AssetServerConfig config_{kPolicy, "pennyfold://app"};
};

// The path is cut at the first "?" or "#", loses at most one slash at each end, and is
// percent-decoded last. So "/icons/app.png//" keeps one slash, and "/%2F" becomes "/" because its
// slash appears only after the trimming. An empty path or "/" means index.html, but "//" is left
// empty: one slash goes from the end, the other from the front.
TEST(AssetPath, Normalises) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "index.html"},
        {"/", "index.html"},
        {"/index.html?mini=1", "index.html"},
        {"index.html?mini=1", "index.html"},
        {"/index.html#top", "index.html"},
        {"/?selftest=1", "index.html"},
        {"/a?b#c?d", "a"},
        {"/a#b?c", "a"},
        {"/icons/app.png/", "icons/app.png"},
        {"/icons/app.png//", "icons/app.png/"},
        {"//icons/app.png", "/icons/app.png"},
        {"//", ""},
        {"/icons/%61pp.png", "icons/app.png"},
        {"/a%2Fb", "a/b"},
        {"/%2F", "/"},
        {"/caf%C3%A9.txt", "caf\xC3\xA9.txt"},
        {"/bad%FF.txt", "bad\xEF\xBF\xBD.txt"},
        {"/100%.txt", "100%.txt"},
        {"/100%25.txt", "100%.txt"},
        {"/Icons/App.PNG", "Icons/App.PNG"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(manifest::normalise_asset_path(in), out) << "'" << in << "'";
}

// An escape without two hex digits stays as written. The resulting bytes are then read as UTF-8,
// where a sequence cut short gives one replacement character but bytes that can never belong
// together give one each. "%E2%82" is a good start of three bytes, so it gives one; "%ED%A0%80"
// spells a surrogate, so it gives three; in "%C3%28" the "(" survives, as it does not continue C3.
TEST(AssetPath, PercentDecodesWithReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%41%62", "Ab"},
        {"%", "%"},
        {"%4", "%4"},
        {"%zz", "%zz"},
        {"%4g", "%4g"},
        {"%C3%A9", "\xC3\xA9"},
        {"%e2%82%ac", "\xE2\x82\xAC"},
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
        {"%C3", r},
        {"%C3%28", r + "("},
        {"%E2%82", r},
        {"%E2%82x", r + "x"},
        {"%F0%9F%98", r},
        {"%C0%AF", r + r},
        {"%ED%A0%80", r + r + r},
        {"%F4%90%80%80", r + r + r + r},
        {"%FF%FE", r + r},
        {"%80", r},
        {"\xC3", r},
        {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(manifest::percent_decode_lossy(in), out) << "'" << in << "'";
}

// A path is tried as it stands, then as a page name ("/index" finds /index.html), then as a folder
// ("/docs" finds /docs/index.html), and at last gets the root index.html. "/caf%E9.txt" takes that
// last step: E9 alone is not UTF-8, so the decoded name holds a replacement character and matches
// no file.
TEST_F(AssetServerTest, AnswersEachPathFromItsFileOrAFallback) {
    struct Case {
        std::string path, key, type;
    };
    const std::vector<Case> cases = {
        {"", "/index.html", "text/html"},
        {"/", "/index.html", "text/html"},
        {"/index.html?mini=1", "/index.html", "text/html"},
        {"/index.html?selftest=1", "/index.html", "text/html"},
        {"/index.html#x", "/index.html", "text/html"},
        {"/index", "/index.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/icons/app.png", "/icons/app.png", "image/png"},
        {"/icons/app.png/", "/icons/app.png", "image/png"},
        {"/icons/%61pp.png", "/icons/app.png", "image/png"},
        {"/icons/app.png?v=2", "/icons/app.png", "image/png"},
        {"/icons/search_results.png", "/icons/search_results.png", "image/png"},
        {"/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
        {"/assets/index-abc.css", "/assets/index-abc.css", "text/css"},
        {"/icons/coin.svg", "/icons/coin.svg", "image/svg+xml"},
        {"/fonts/PlusJakartaSans-OFL.txt", "/fonts/PlusJakartaSans-OFL.txt", "text/plain"},
        {"/fonts/PlusJakartaSans.ttf", "/fonts/PlusJakartaSans.ttf", "font/ttf"},
        {"/fonts/Other.woff2", "/fonts/Other.woff2", "font/woff2"},
        {"/assets/index-abc.js.map", "/assets/index-abc.js.map", "application/json"},
        {"/draco/decoder.wasm", "/draco/decoder.wasm", "application/wasm"},
        {"/onboarding/preview.mp4", "/onboarding/preview.mp4", "video/mp4"},
        {"/looks/village.jpg", "/looks/village.jpg", "image/jpeg"},
        {"/models/soft-clay/rack.glb", "/models/soft-clay/rack.glb", "model/gltf-binary"},
        {"/models/unnamed", "/models/unnamed", "model/gltf-binary"},
        {"/plain", "/plain", "application/octet-stream"},
        {"/caf%C3%A9.txt", "/caf\xC3\xA9.txt", "text/plain"},
        {"/bad%FF.txt", "/bad\xEF\xBF\xBD.txt", "text/plain"},
        {"/100%.txt", "/100%.txt", "text/plain"},
        {"/100%25.txt", "/100%.txt", "text/plain"},
        // Names that hold no file get the skeleton, typed as what it is.
        {"/Icons/app.png", "/index.html", "text/html"},
        {"/models/village/flowers.glb", "/index.html", "text/html"},
        {"/models/soft-clay/types/fashion/bay.glb", "/index.html", "text/html"},
        {"//icons/app.png", "/index.html", "text/html"},
        {"/icons/app.png//", "/index.html", "text/html"},
        {"/caf%E9.txt", "/index.html", "text/html"},
        {"/missing.js", "/index.html", "text/html"},
    };
    for (const auto& c : cases) {
        const auto r = get(c.path);
        EXPECT_EQ(r.status, 200) << c.path;
        // The key must name a file of server_files(), with its leading slash, since the lookup's
        // result is used without a check.
        EXPECT_EQ(r.body, *t_.table->lookup(c.key)) << c.path;
        EXPECT_EQ(r.content_type, c.type) << c.path;
        EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "pennyfold://app") << c.path;
    }
}

TEST_F(AssetServerTest, PolicyWithScriptHashOnEveryAnswer) {
    const std::string page_hash = "'sha256-" + sha256_base64(kScript) + "'";
    // The inline script is hashed exactly as it stands between its tags, as a browser does; a
    // single space more would give another hash.
    const std::string docs_hash = "'sha256-" + sha256_base64("docs()") + "'";
    // Files that are not HTML too: an image or a model opened as a document
    // runs under the same rules as the page.
    for (const char* path : {"/", "/index.html?mini=1", "/Icons/app.png", "/missing.js", "/assets/index-abc.js",
                             "/assets/index-abc.js.map", "/icons/app.png", "/icons/coin.svg",
                             "/models/soft-clay/rack.glb", "/plain"})
        EXPECT_EQ(header(get(path), "Content-Security-Policy"),
                  "default-src 'self'; script-src 'self' " + page_hash + "; style-src 'self' 'unsafe-inline'")
            << path;
    // The script file's hash is on this page too and comes first; the page's inline script adds
    // its own after it.
    EXPECT_EQ(header(get("/docs"), "Content-Security-Policy"),
              "default-src 'self'; script-src 'self' " + page_hash + " " + docs_hash +
                  "; style-src 'self' 'unsafe-inline'");

    // An empty policy leaves the header out altogether, rather than sending one with just the
    // hashes.
    config_.content_security_policy.clear();
    EXPECT_EQ(header(get("/"), "Content-Security-Policy"), std::nullopt);
}

// Eight threads make 50 requests each through one handler. The path depends on (t + i) % 2, so
// neighbouring threads ask for different files in the same round, and a body mixed up between
// requests would be counted in wrong.
TEST_F(AssetServerTest, HandlerServesFromManyThreadsAtOnce) {
    const auto handler = manifest::make_asset_handler(*t_.table, config_);
    const std::string page = *t_.table->lookup("/index.html");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // t is captured by value because the loop changes it while the threads already run; the rest
    // is captured by reference and outlives them thanks to the joins below.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const auto r = handler({"", (t + i) % 2 ? "/icons/app.png" : "/", "main"});
                if (r.body != ((t + i) % 2 ? kPng : page)) ++wrong;
            }
        });
    // Joined before the count is read, and before the vector goes: destroying a thread that is
    // still joinable ends the process.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Without an index.html the last fallback has nothing to give, so a missing name is a 404 here,
// while a file that exists is still served.
TEST(AssetServer, TableWithoutSkeletonAnswersNotFound) {
    const fs::path dir = fresh_dir("no-skeleton");
    auto b = build(dir, {{"a.txt", "a"}});
    const auto r = manifest::serve_asset(*b.table, {}, {"", "/nothing", "main"});
    EXPECT_EQ(r.status, 404);
    const auto with_policy = manifest::serve_asset(*b.table, {kPolicy, "pennyfold://app"}, {"", "/nothing", "main"});
    EXPECT_EQ(with_policy.status, 404);
    // Guards the index below. The policy is the second header and stands unchanged, because this
    // table has no script to hash.
    ASSERT_EQ(with_policy.headers.size(), 2u);
    EXPECT_EQ(with_policy.headers[1], (std::pair<std::string, std::string>{"Content-Security-Policy", kPolicy}));
    EXPECT_EQ(manifest::serve_asset(*b.table, {}, {"", "/a.txt", "main"}).body, "a");
    fs::remove_all(dir);
}

// A hash already present is not repeated. Without script-src, a new one is appended that copies
// the default-src sources, since it takes the place of default-src for scripts and would otherwise
// drop blob:. With neither directive the policy stays as it is: adding script-src would begin to
// restrict scripts it leaves open. Directive names match in any case, and stray spaces and a
// trailing semicolon are dropped.
TEST(AssetPolicy, AddsHashesToTheScriptSources) {
    const std::vector<std::string> h = {"'sha256-A='", "'sha256-B='"};
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"default-src 'self'; script-src 'self'", "default-src 'self'; script-src 'self' 'sha256-A=' 'sha256-B='"},
        {"script-src 'self' 'sha256-A='; img-src *", "script-src 'self' 'sha256-A=' 'sha256-B='; img-src *"},
        {"default-src 'self' blob:; img-src *",
         "default-src 'self' blob:; img-src *; script-src 'self' blob: 'sha256-A=' 'sha256-B='"},
        {"img-src *", "img-src *"},
        {"  SCRIPT-SRC 'self' ;", "SCRIPT-SRC 'self' 'sha256-A=' 'sha256-B='"},
    };
    for (const auto& c : cases) EXPECT_EQ(manifest::policy_with_hashes(c.in, h), c.out) << c.in;
    EXPECT_EQ(manifest::policy_with_hashes("script-src 'self'", {}), "script-src 'self'");
}

// A known extension decides, whatever the bytes: PNG data named a.html is still text/html. ".dat"
// is not known, so the same data named a.dat is typed by its signature. Extensions ignore case and
// are taken from the last dot of the file name, so "a.js.map" is JSON and the dot in "dir.js/file"
// does not count.
TEST(AssetContentType, ByExtensionThenSignature) {
    struct Case {
        std::string path, bytes, type;
    };
    const std::vector<Case> cases = {
        {"a.html", kPng, "text/html"},              {"a.JS", "", "text/javascript"},
        {"a.mjs", "", "text/javascript"},           {"a.css", "", "text/css"},
        {"a.svg", "", "image/svg+xml"},             {"a.txt", kPng, "text/plain"},
        {"a.json", "", "application/json"},         {"a.js.map", "", "application/json"},
        {"a.wasm", "", "application/wasm"},         {"a.png", kPng, "image/png"},
        {"a.png", "not a picture", "image/png"},    {"a.dat", kPng, "image/png"},
        {"a.jpg", kJpeg, "image/jpeg"},             {"a.JPEG", "", "image/jpeg"},
        {"a.webp", "", "image/webp"},               {"a.ico", "", "image/vnd.microsoft.icon"},
        {"a.mp4", kMp4, "video/mp4"},               {"a.ttf", kTtf, "font/ttf"},
        {"a.otf", "", "font/otf"},                  {"a.woff", "", "font/woff"},
        {"a.woff2", "", "font/woff2"},              {"a.glb", kGlb, "model/gltf-binary"},
        {"a.gltf", "{}", "model/gltf+json"},        {"a.mp3", "", "audio/mpeg"},
        {"a.ogg", "", "audio/ogg"},                 {"a.wav", "", "audio/wav"},
        // The bytes speak only where the name does not.
        {"model", kGlb, "model/gltf-binary"},       {"font", kTtf, "font/ttf"},
        {"font", "OTTOx", "font/otf"},              {"font", "wOFFx", "font/woff"},
        {"code", std::string("\0asm\1\0\0\0", 8), "application/wasm"},
        {"a.dat", "not known", "application/octet-stream"},
        {"dir.js/file", "", "application/octet-stream"},
        {"", "", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(manifest::content_type_for(c.path, c.bytes), c.type) << c.path;
}

}  // namespace
}  // namespace pf
