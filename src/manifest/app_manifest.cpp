#include "manifest/app_manifest.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

// Build settings (see the top-level CMakeLists.txt). The signing key has no
// built-in value: a build that is not given one has no updates.
#ifndef PF_UPDATE_ENDPOINT
#define PF_UPDATE_ENDPOINT "https://dovrin.io/downloads/pennyfold/latest.json"
#endif
#ifndef PF_UPDATER_PUBKEY
#define PF_UPDATER_PUBKEY ""
#endif
// Only the end-to-end tests' newer build sets another version.
#ifndef PF_APP_VERSION
#define PF_APP_VERSION kVersion
#endif

namespace pf::manifest {
namespace {

bool parse_number(const std::string& s, unsigned& out) {
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    unsigned long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + unsigned(c - '0');
        if (v > 0xffffffffUL) return false;
    }
    out = unsigned(v);
    return true;
}

bool valid_ident_list(const std::string& s) {
    if (s.empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = s.find('.', start);
        std::string part = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty()) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        if (dot == std::string::npos) return true;
        start = dot + 1;
    }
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

std::optional<SemVer> parse_semver(const std::string& text) {
    SemVer v;
    std::string core = text;
    std::size_t plus = core.find('+');
    if (plus != std::string::npos) {
        v.build = core.substr(plus + 1);
        core.resize(plus);
        if (!valid_ident_list(v.build)) return std::nullopt;
    }
    std::size_t dash = core.find('-');
    if (dash != std::string::npos) {
        v.pre = core.substr(dash + 1);
        core.resize(dash);
        if (!valid_ident_list(v.pre)) return std::nullopt;
    }
    std::size_t d1 = core.find('.');
    std::size_t d2 = d1 == std::string::npos ? d1 : core.find('.', d1 + 1);
    if (d2 == std::string::npos || core.find('.', d2 + 1) != std::string::npos) return std::nullopt;
    if (!parse_number(core.substr(0, d1), v.major) ||
        !parse_number(core.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
        !parse_number(core.substr(d2 + 1), v.patch))
        return std::nullopt;
    return v;
}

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
    return nlohmann::json(entry);
}

#ifdef PF_UPDATE_ENDPOINT_ENV
// Test programs only: their download host listens on a port chosen when it starts.
std::string build_update_endpoint() {
    const char* v = std::getenv(PF_UPDATE_ENDPOINT_ENV);
    return v && *v ? v : PF_UPDATE_ENDPOINT;
}
#else
std::string build_update_endpoint() { return PF_UPDATE_ENDPOINT; }
#endif
std::string build_updater_pubkey() { return PF_UPDATER_PUBKEY; }

AppManifest build_app_manifest() {
    AppManifest m;
    m.product_name = kProductName;
    m.version = PF_APP_VERSION;
    m.identifier = kIdentifier;
    m.windows = {main_window(), mini_window()};
    m.content_security_policy = content_security_policy();
    m.global_page_api = true;
    m.build.dev_url = "http://127.0.0.1:5183/";
    m.build.page_folder = "../dist";
    m.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                      "icons/icon.icns", "icons/icon.ico"};
    m.plugins = {{"updater", updater_entry(build_update_endpoint(), build_updater_pubkey())}};
    m.default_icon = load_default_window_icon();
    auto version = parse_semver(m.version);
    if (!version) throw std::runtime_error("the version " + m.version + " is not a semantic version");
    if (m.build.dev_url.rfind("http://", 0) != 0 || m.build.dev_url.back() != '/')
        throw std::runtime_error("the development address does not parse");
    m.package = {m.product_name, *version, "",
                 std::string(kProductName) + ": watch an online store's visitors as shoppers in a tiny shop",
                 "lumisk-pevex"};
    m.grants = build_shell_grants();
    return m;
}

}  // namespace pf::manifest
