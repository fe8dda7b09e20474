/*
 * Answers page requests from the embedded file table. serve_asset turns the request path into a
 * table key, tries a few spellings of it and ends at the page skeleton, then adds the content type
 * and the policy with that file's script hashes. make_asset_handler binds the table and the
 * configuration into the callback for the web view. The helpers keep no state, so one request does
 * not affect the next.
 */
#include "manifest/asset_server.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace pf::manifest {

namespace {

// Returns -1 for anything but a hex digit, which percent_decode_lossy takes as a sign to leave the
// '%' as it is.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// UTF-8 from arbitrary bytes: each maximal invalid subpart becomes one U+FFFD.
std::string utf8_lossy(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    const std::size_t n = in.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    while (i < n) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A len still 0 after the cases below marks a byte that cannot begin a sequence: a stray
        // continuation byte, 0xC0, 0xC1, or 0xF5 and above.
        std::size_t len = 0;
        // The narrowed ranges shut out overlong forms (after 0xE0 and 0xF0), surrogates (after
        // 0xED) and values beyond U+10FFFF (after 0xF4). Later bytes take the full 0x80 to 0xBF.
        unsigned char lo = 0x80, hi = 0xBF;   // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) { len = 3; lo = 0xA0; }
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
        else if (c == 0xED) { len = 3; hi = 0x9F; }
        else if (c == 0xF0) { len = 4; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) { len = 4; hi = 0x8F; }
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = j < n && byte(j) >= lo && byte(j) <= hi;
        if (ok) {
            ++j;
            while (j < i + len && j < n && byte(j) >= 0x80 && byte(j) <= 0xBF) ++j;
            ok = j == i + len;
        }
        if (ok) {
            out.append(in.substr(i, len));
        } else {
            out += kReplacement;
        }
        // j stops at the first byte that does not fit, and that byte is then read afresh. E2 82 41
        // gives one U+FFFD for the first two bytes, then "A". Since j is at least i + 1, the loop
        // moves on every time.
        i = j;
    }
    return out;
}

// The size test comes first because compare throws when the start position lies beyond the end.
bool starts_with_bytes(std::string_view bytes, std::string_view sig, std::size_t at = 0) {
    return bytes.size() >= at + sig.size() && bytes.compare(at, sig.size(), sig) == 0;
}

// The casts to unsigned char matter: isspace has undefined behaviour for a negative char, which a
// byte above 0x7F may be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Works in one pass, so a decoded '%' is not decoded again: "%2541" gives "%41". A cut-off or
// malformed escape such as "%4" or "%zz" stays as written. Bytes are gathered first and checked as
// UTF-8 at the end, since one character may span several escapes.
std::string percent_decode_lossy(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int h = hex_value(text[i + 1]), l = hex_value(text[i + 2]);
            if (h >= 0 && l >= 0) {
                bytes += static_cast<char>(h * 16 + l);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return utf8_lossy(bytes);
}

// The query and fragment are cut before decoding, so an escaped "%3F" stays part of the name. One
// trailing slash goes too: "/docs/?x=1" becomes "docs", and "/" becomes "index.html". The result
// has lost its leading slash, which serve_asset puts back for the table key.
std::string normalise_asset_path(std::string_view request_path) {
    std::string_view p = request_path.substr(0, request_path.find_first_of("?#"));
    if (!p.empty() && p.back() == '/') p.remove_suffix(1);
    std::string path = percent_decode_lossy(p);
    if (path.empty()) return "index.html";
    if (path.front() == '/') path.erase(0, 1);
    return path;
}

// A known extension wins over the content; the bytes are looked at only when the extension is
// missing or not in the list.
std::string content_type_for(std::string_view path, std::string_view bytes) {
    const std::size_t slash = path.rfind('/');
    // Only the last path segment counts, so the dot in "/v1.2/readme" does not make an extension.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string ext = lower(name.substr(dot + 1));
        static const std::array<std::pair<std::string_view, std::string_view>, 28> by_extension{{
            {"html", "text/html"},
            {"htm", "text/html"},
            {"js", "text/javascript"},
            {"mjs", "text/javascript"},
            {"css", "text/css"},
            {"txt", "text/plain"},
            {"json", "application/json"},
            {"map", "application/json"},
            {"wasm", "application/wasm"},
            {"svg", "image/svg+xml"},
            {"png", "image/png"},
            {"jpg", "image/jpeg"},
            {"jpeg", "image/jpeg"},
            {"gif", "image/gif"},
            {"webp", "image/webp"},
            {"avif", "image/avif"},
            {"ico", "image/vnd.microsoft.icon"},
            {"glb", "model/gltf-binary"},
            {"gltf", "model/gltf+json"},
            {"ttf", "font/ttf"},
            {"otf", "font/otf"},
            {"woff", "font/woff"},
            {"woff2", "font/woff2"},
            {"mp4", "video/mp4"},
            {"webm", "video/webm"},
            {"mp3", "audio/mpeg"},
            {"ogg", "audio/ogg"},
            {"wav", "audio/wav"},
        }};
        for (const auto& [e, type] : by_extension)
            if (ext == e) return std::string(type);
    }
    // A name that does not say: the bytes may.
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of each signature. Those further down that begin with a
    // NUL byte would otherwise shrink to empty strings and match everything.
    if (starts_with_bytes(bytes, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
    if (starts_with_bytes(bytes, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with_bytes(bytes, "GIF87a"sv) || starts_with_bytes(bytes, "GIF89a"sv)) return "image/gif";
    if (starts_with_bytes(bytes, "RIFF"sv) && starts_with_bytes(bytes, "WEBP"sv, 8)) return "image/webp";
    if (starts_with_bytes(bytes, "RIFF"sv) && starts_with_bytes(bytes, "WAVE"sv, 8)) return "audio/wav";
    if (starts_with_bytes(bytes, "ftyp"sv, 4)) {
        // The match at offset 4 proves at least 8 bytes, so substr cannot throw. A file that ends
        // there gives an empty brand and falls through to video/mp4.
        const std::string_view brand = bytes.substr(8, 4);
        if (brand == "avif"sv || brand == "avis"sv) return "image/avif";
        if (brand == "heic"sv || brand == "heix"sv || brand == "mif1"sv) return "image/heif";
        return "video/mp4";
    }
    if (starts_with_bytes(bytes, "\x1A\x45\xDF\xA3"sv)) return "video/webm";
    if (starts_with_bytes(bytes, "OggS"sv)) return "audio/ogg";
    if (starts_with_bytes(bytes, "ID3"sv) || starts_with_bytes(bytes, "\xFF\xFB"sv)) return "audio/mpeg";
    if (starts_with_bytes(bytes, "\x00\x01\x00\x00\x00"sv)) return "font/ttf";
    if (starts_with_bytes(bytes, "OTTO"sv)) return "font/otf";
    if (starts_with_bytes(bytes, "wOFF"sv)) return "font/woff";
    if (starts_with_bytes(bytes, "wOF2"sv)) return "font/woff2";
    if (starts_with_bytes(bytes, "glTF"sv)) return "model/gltf-binary";
    if (starts_with_bytes(bytes, "\0asm"sv)) return "application/wasm";
    return "application/octet-stream";
}

// Lets the listed hashes run as scripts by adding them to script-src. Without hashes the policy
// comes back byte for byte; otherwise it is split, trimmed and joined again with "; ", so spacing
// may change and empty directives vanish.
std::string policy_with_hashes(std::string_view policy, const std::vector<std::string>& hashes) {
    if (hashes.empty()) return std::string(policy);
    std::vector<std::string> directives;
    std::size_t start = 0;
    while (start <= policy.size()) {
        // With no further ';' the end becomes the policy's size, and start = end + 1 then ends the
        // loop.
        const std::size_t end = std::min(policy.find(';', start), policy.size());
        const std::string_view d = trim(policy.substr(start, end - start));
        if (!d.empty()) directives.emplace_back(d);
        start = end + 1;
    }
    auto name_of = [](const std::string& d) { return lower(std::string_view(d).substr(0, d.find_first_of(" \t"))); };
    auto add_to = [&](std::string& d) {
        for (const auto& h : hashes) {
            // Already there as a whole source?
            bool present = false;
            std::size_t p = 0;
            while (!present && (p = d.find(h, p)) != std::string::npos) {
                // A hit inside a longer source does not count: it must have white space before it
                // and white space or the end after it. A hash listed twice is therefore added
                // once.
                const bool left = p > 0 && std::isspace(static_cast<unsigned char>(d[p - 1]));
                const bool right = p + h.size() == d.size() || std::isspace(static_cast<unsigned char>(d[p + h.size()]));
                present = left && right;
                p += h.size();
            }
            if (!present) d += " " + h;
        }
    };
    auto script = std::find_if(directives.begin(), directives.end(),
                               [&](const std::string& d) { return name_of(d) == "script-src"; });
    if (script != directives.end()) {
        add_to(*script);
    } else {
        auto fallback = std::find_if(directives.begin(), directives.end(),
                                     [&](const std::string& d) { return name_of(d) == "default-src"; });
        // With neither directive the policy does not restrict scripts, and a new script-src
        // holding only hashes would begin to block them. So the policy is returned unchanged.
        if (fallback == directives.end()) return std::string(policy);
        // A script-src of its own replaces default-src for scripts, so the fallback's sources are
        // copied along. For a hash H, "default-src 'self'" gains "script-src 'self' H", while
        // default-src itself stays as it was.
        std::string d = "script-src" + fallback->substr(std::string_view("default-src").size());
        add_to(d);
        directives.push_back(std::move(d));
    }
    std::string out;
    for (const auto& d : directives) {
        if (!out.empty()) out += "; ";
        out += d;
    }
    return out;
}

platform::AssetResponse serve_asset(const AssetTable& table, const AssetServerConfig& config,
                                    const platform::AssetRequest& request) {
    platform::AssetResponse response;
    response.headers.emplace_back("Access-Control-Allow-Origin", config.origin);
    const std::string path = normalise_asset_path(request.path);
    const std::string key = "/" + path;
    // The order decides which file wins: "/about" tries "/about", "/about.html",
    // "/about/index.html" and last "/index.html". An unknown path therefore gets the page skeleton
    // with status 200, not a 404.
    for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        auto bytes = table.lookup(candidate);
        if (!bytes) continue;
        response.status = 200;
        // Typed by the file found: the skeleton that stands in for a missing
        // model or script is still HTML.
        response.content_type = content_type_for(candidate, *bytes);
        // Every answer, not only the skeleton, carries the page's policy: a
        // picture or model opened as a document may run nothing either.
        if (!config.content_security_policy.empty())
            response.headers.emplace_back(
                "Content-Security-Policy",
                policy_with_hashes(config.content_security_policy, table.csp_hashes(candidate)));
        response.body = std::move(*bytes);
        return response;
    }
    // Only a table without its page skeleton gets here.
    response.status = 404;
    response.content_type = "text/plain";
    // No file was found, so there are no hashes to add and the policy goes out as configured.
    if (!config.content_security_policy.empty())
        response.headers.emplace_back("Content-Security-Policy", config.content_security_policy);
    response.body = "not found";
    return response;
}

// The table is held by reference and must outlive the returned handler; the configuration is moved
// in and belongs to it.
platform::AssetHandler make_asset_handler(const AssetTable& table, AssetServerConfig config) {
    return [&table, config = std::move(config)](const platform::AssetRequest& request) {
        return serve_asset(table, config, request);
    };
}

}  // namespace pf::manifest
