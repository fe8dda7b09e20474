/*
 * Assembles the application's configuration from constants and the given settings.
 * build_app_manifest fills one AppManifest field by field, taking the windows, the policy and the
 * updater entry from helpers, and checks the version and development address on the way. A failed
 * check returns a text and drops the half-filled record, so callers get either a complete manifest
 * or none.
 */
#include "manifest/app_manifest.h"

#include <cstdint>

#include "base/semver.h"

// Build settings (see the top-level CMakeLists.txt). The signing key has no
// built-in value: a build that is not given one has no updates.
#ifndef PF_UPDATE_ENDPOINT
#define PF_UPDATE_ENDPOINT "https://dovrin.io/downloads/pennyfold/latest.json"
#endif
#ifndef PF_UPDATER_PUBKEY
#define PF_UPDATER_PUBKEY ""
#endif

namespace pf::manifest {
namespace {

// The identifiers as one dotted text ("beta.4").
std::string dotted(const std::vector<std::string>& parts) {
    // An empty out marks the first part, which gets no dot. This works because the parser lets no
    // empty identifier through.
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ".") + p;
    return out;
}

WindowSpec main_window() {
    WindowSpec w;
    w.label = kMainLabel;
    w.url = "index.html";
    w.title = kProductName;
    w.width = 1440;
    w.height = 900;
    w.min_width = 900;
    w.min_height = 600;
    w.center = true;
    w.visible = true;
    w.decorations = true;
    w.transparent = false;
    w.always_on_top = false;
    w.skip_taskbar = false;
    w.resizable = true;
    w.theme = "";
    return w;
}

// Starts hidden, unlike the main window, so something has to show it later. It loads the same page
// file as the main window and differs by the query alone. Fields not set here, such as min_width
// and shadow, keep the defaults of WindowSpec.
WindowSpec mini_window() {
    WindowSpec w;
    w.label = kMiniLabel;
    w.url = "index.html?mini=1";
    w.title = kProductName;
    w.width = 380;
    w.height = 528;
    w.center = false;
    w.visible = false;
    w.decorations = false;
    w.transparent = true;
    w.always_on_top = true;
    w.skip_taskbar = true;
    w.resizable = false;
    w.theme = "light";
    w.effects = WindowEffects{{"popover", "acrylic"}, "always-active", 12.0, std::nullopt, false};
    return w;
}

}  // namespace

// Narrows the 64-bit parse to this namespace's SemVer. The limit is tested before the casts, so
// 4294967296.0.0 gives nullopt instead of being cut to 0.0.0.
std::optional<SemVer> parse_semver(const std::string& text) {
    // The pf:: is needed: the plain name would find this very function and recurse without end.
    auto v = pf::parse_semver(text);
    constexpr std::uint64_t kMax = 0xffffffffu;
    if (!v || v->major > kMax || v->minor > kMax || v->patch > kMax) return std::nullopt;
    return SemVer{unsigned(v->major), unsigned(v->minor), unsigned(v->patch), dotted(v->pre), dotted(v->build)};
}

// The pointer points into the windows vector, so it lasts only as long as this manifest and until
// that vector changes. An unknown label gives nullptr.
const WindowSpec* AppManifest::window(const std::string& label) const {
    for (const auto& w : windows)
        if (w.label == label) return &w;
    return nullptr;
}

std::string content_security_policy() {
    // The page reaches the shell through the web view's script message
    // handlers, which no fetch goes through; so the command channel needs no
    // origin of its own beyond 'self' ipc:.
    const char* const directives[] = {
        "default-src 'self'",
        "script-src 'self'",
        "style-src 'self' 'unsafe-inline'",
        "img-src 'self' data: blob: https:",
        "media-src 'self' blob:",
        "font-src 'self' data:",
        "connect-src 'self' ipc: blob: data: https:",
        "object-src 'none'",
        "base-uri 'self'",
        "form-action 'none'",
        "frame-ancestors 'none'",
    };
    std::string out;
    for (const char* d : directives) {
        // The separator goes in front of each directive but the first, so the line has no trailing
        // "; ".
        if (!out.empty()) out += "; ";
        out += d;
    }
    return out;
}

nlohmann::json updater_entry(const std::string& endpoint, const std::string& pubkey) {
    nlohmann::ordered_json entry;
    entry["endpoints"] = nlohmann::json::array({endpoint});
    entry["pubkey"] = pubkey;
    entry["requireSignedVersion"] = true;
    // Converted because AppManifest::plugins holds plain json, which by default keeps its keys
    // sorted rather than in the order of insertion.
    return nlohmann::json(entry);
}

std::string build_update_endpoint() { return PF_UPDATE_ENDPOINT; }
std::string build_updater_pubkey() { return PF_UPDATER_PUBKEY; }

Outcome<AppManifest> build_app_manifest(const ManifestSettings& settings) {
    AppManifest m;
    m.product_name = kProductName;
    m.version = settings.version;
    m.identifier = kIdentifier;
    // main_window and mini_window each return a fresh record, so changing one manifest's windows
    // leaves others untouched.
    m.windows = {main_window(), mini_window()};
    m.content_security_policy = content_security_policy();
    m.global_page_api = true;
    m.build.dev_url = "http://127.0.0.1:5183/";
    m.build.page_folder = "../dist";
    m.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                      "icons/icon.icns", "icons/icon.ico"};
    m.plugins = {{"updater", updater_entry(settings.update_endpoint, settings.updater_pubkey)}};
    m.default_icon = load_default_window_icon();
    // The version comes from the caller's settings, so this check can fail at run time even though
    // the constants are sound. The parsed form goes into the package record below, while m.version
    // keeps the text as given.
    auto version = parse_semver(m.version);
    if (!version) return Outcome<AppManifest>::fail("the version " + m.version + " is not a semantic version");
    // rfind with position 0 tests only the start of the text. An empty address fails there, so
    // back() is never called on it.
    if (m.build.dev_url.rfind("http://", 0) != 0 || m.build.dev_url.back() != '/')
        return Outcome<AppManifest>::fail("the development address does not parse");
    m.package = {m.product_name, *version, "",
                 std::string(kProductName) + ": watch an online store's visitors as shoppers in a tiny shop",
                 "lumisk-pevex"};
    m.grants = build_shell_grants();
    return Outcome<AppManifest>::ok(std::move(m));
}

}  // namespace pf::manifest
