// The asset server behind the app's custom scheme: answers every request of
// the app's own origin from the embedded file table, with the path
// normalisation and fallbacks below, the content type of the file found, the
// content-security policy (plus the table's script hashes) on every answer, and
// Access-Control-Allow-Origin naming the window's own origin. Runs on the
// web view's request thread: the table is read-only and nothing is shared.
#pragma once

#include <string>
#include <string_view>

#include "manifest/asset_table.h"
#include "platform/platform.h"

namespace pf::manifest {

// Request path -> the normalised path (before the key is made): query and
// fragment dropped, one trailing "/" dropped, percent-decoded (bytes that are
// not UTF-8 become U+FFFD), empty -> "index.html", else one leading "/" dropped.
std::string normalise_asset_path(std::string_view request_path);

// Percent-decodes (a "%" not followed by two hex digits stays as it is) and
// turns the bytes into UTF-8, each invalid sequence one U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// The Content-Type of a file, from its name's extension (html, js, css, json,
// map, wasm, pictures, glb, fonts, video, sound), else from the bytes'
// signature, else "application/octet-stream".
std::string content_type_for(std::string_view path, std::string_view bytes);

// The policy with the sources added to its script-src directive (taking
// default-src's sources first when it has no script-src). A policy that
// restricts scripts in neither way is returned unchanged.
std::string policy_with_hashes(std::string_view policy, const std::vector<std::string>& hashes);

struct AssetServerConfig {
    std::string content_security_policy;   // the manifest's; empty: no policy header
    std::string origin = "pennyfold://app"; // the windows' own origin
};

// One answer. Always 200 with a file while the table holds "/index.html".
platform::AssetResponse serve_asset(const AssetTable& table, const AssetServerConfig& config,
                                    const platform::AssetRequest& request);

// The handler the shell gives the platform (App::set_asset_handler). Keeps a
// reference to the table: the embedded one lives as long as the program.
platform::AssetHandler make_asset_handler(const AssetTable& table, AssetServerConfig config);

}  // namespace pf::manifest
