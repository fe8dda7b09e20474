// The compiled-in application configuration: identity, the two window
// records, the page's content-security policy, build and bundle settings,
// the updater's settings, the default window icon and the page grants.
// Built once at start and read-only afterwards.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/outcome.h"
#include "manifest/shell_grants.h"
#include "manifest/window_icon.h"

namespace pf::manifest {

inline constexpr const char* kProductName = "Pennyfold";
inline constexpr const char* kVersion = PF_VERSION;  // from package.json, through the build
inline constexpr const char* kIdentifier = "io.dovrin.lumiskpevex";
// The installed .desktop entry's name without ".desktop", and the icon
// theme's name of the program's icon (both installed by the build).
inline constexpr const char* kDesktopEntry = "pennyfold";
inline constexpr const char* kIconName = "pennyfold";
inline constexpr const char* kMainLabel = "main";
inline constexpr const char* kMiniLabel = "mini";
inline constexpr const char* kUpdateManifestPath = "/downloads/pennyfold/latest.json";

struct SemVer {
    unsigned major = 0, minor = 0, patch = 0;
    std::string pre;    // "beta.4"
    std::string build;  // none here
    bool operator==(const SemVer&) const = default;
};
// Strict "MAJOR.MINOR.PATCH[-pre][+build]"; nullopt when malformed.
std::optional<SemVer> parse_semver(const std::string& text);

struct WindowEffects {
    std::vector<std::string> effects;  // "popover" (macOS), "acrylic" (Windows)
    std::string state;                 // "always-active"
    double radius = 0;
    std::optional<std::string> color;  // tint; none
    bool interactive = false;
};

struct WindowSpec {
    std::string label;
    bool create = true;       // made when the application starts
    std::string url;          // relative to the embedded page files
    std::string title;
    double width = 800, height = 600;
    std::optional<double> min_width, min_height;
    std::optional<double> max_width, max_height;
    bool center = false;
    bool visible = true;
    bool decorations = true;
    bool transparent = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool resizable = true;
    std::string theme;        // "" follows the system; "light"
    std::optional<WindowEffects> effects;
    bool shadow = true;
    bool maximizable = true, minimizable = true, closable = true;
    bool focus = true, focusable = true;
    bool fullscreen = false, maximized = false;
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct BuildSettings {
    std::string dev_url;       // only a development build loads from there
    std::string page_folder;   // the folder that becomes the embedded files
};

struct BundleSettings {
    std::vector<std::string> icons;
    std::string macos_minimum = "10.13";
    std::string ios_minimum = "15.0";
    int android_min_sdk = 24;
    std::string rpm_release = "1";
    int dmg_width = 660, dmg_height = 400;
    int dmg_app_x = 180, dmg_app_y = 170, dmg_link_x = 480, dmg_link_y = 170;
};

struct AppManifest {
    std::string product_name;
    std::string version;
    std::string identifier;
    PackageInfo package;
    std::vector<WindowSpec> windows;       // main, then mini
    std::string content_security_policy;
    bool global_page_api = true;
    BuildSettings build;
    BundleSettings bundle;
    nlohmann::json plugins;                // {"updater": {...}}
    std::optional<IconImage> default_icon;
    ShellGrants grants;

    const WindowSpec* window(const std::string& label) const;  // exact label
};

// The policy line: eleven directives joined by "; ".
std::string content_security_policy();

// The updater entry as this build carries it. The endpoint and the signing
// key are build settings (UPDATE_ENDPOINT, UPDATER_PUBKEY); with no key the
// entry has an empty key and updates count as not configured.
nlohmann::json updater_entry(const std::string& endpoint, const std::string& pubkey);
std::string build_update_endpoint();
std::string build_updater_pubkey();

// The settings a program may give in place of the build's own: the
// end-to-end app's download host, signing key and version.
struct ManifestSettings {
    std::string version = kVersion;
    std::string update_endpoint = build_update_endpoint();
    std::string updater_pubkey = build_updater_pubkey();
};

// Builds the record from constants and the settings. Fails only on a
// malformed constant (which the start-up reports as a failure).
Outcome<AppManifest> build_app_manifest(const ManifestSettings& settings = {});

}  // namespace pf::manifest
