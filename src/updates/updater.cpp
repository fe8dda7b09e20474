/*
 * Builds the updater's settings, asks the endpoints for a manifest and fetches the installer it
 * names. prepare_updater turns the raw configuration into checked settings; HttpsBackend::check
 * uses them to get a manifest, and read_update_manifest turns that into a FoundUpdate or into
 * nothing when no newer version is offered. The find carries a copy of the settings, so the later
 * download runs under the same limits and certificate file as the check. The downloaded bytes are
 * returned unverified: perform_download checks their signature before it keeps them.
 */
#include "updates/updater.h"

#include <cctype>

#include "base/json_text.h"
#include "updates/minisign.h"
#include "base/semver.h"

namespace pf::updates {
namespace {

using nlohmann::json;

#if defined(__x86_64__)
constexpr const char* kProcessor = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kProcessor = "aarch64";
#elif defined(__i386__)
constexpr const char* kProcessor = "i686";
#else
constexpr const char* kProcessor = "unknown";
#endif
constexpr const char* kSystem = "linux";
constexpr const char* kKind = "tar";

// The length is tested first, so a short text answers false, and after a true answer the caller
// may index those n characters.
bool digits(const std::string& s, std::size_t at, std::size_t n) {
    if (at + n > s.size()) return false;
    for (std::size_t i = at; i < at + n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Needs a month from 1 to 12, as it indexes the table with month - 1. February has 29 days in 2024
// and 2000 but 28 in 1900, which divides by 100 and not by 400.
int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// RFC 3339 date-time: 2025-01-31T12:00:00(.fraction)?(Z|+hh:mm|-hh:mm).
bool rfc3339(const std::string& s) {
    // Date and time take 19 characters and the zone at least one more, hence 20. This size test
    // stands before the first plain index, so the fixed positions up to 18 below are all inside
    // the text.
    if (!digits(s, 0, 4) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2) || s[7] != '-' || !digits(s, 8, 2))
        return false;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return false;
    if (!digits(s, 11, 2) || s[13] != ':' || !digits(s, 14, 2) || s[16] != ':' || !digits(s, 17, 2)) return false;
    // Only for positions that digits has already accepted; other characters would give a
    // meaningless number.
    auto num = [&](std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
    const int year = num(0) * 100 + num(2);
    int month = num(5), day = num(8), hour = num(11), minute = num(14), second = num(17);
    // The month is tested before days_in_month is called, which relies on it. Second 60 is allowed
    // because RFC 3339 permits leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 60)
        return false;
    std::size_t i = 19;
    if (i < s.size() && s[i] == '.') {
        // Remembers where the fraction begins, so that a dot with no digit after it is refused.
        std::size_t start = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == start) return false;
    }
    // The zone must end the text. A numeric offset is exactly six characters, as in +02:00, and
    // anything after it fails the size comparison.
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) return i + 1 == s.size();
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        return i + 6 == s.size() && digits(s, i + 1, 2) && s[i + 3] == ':' && digits(s, i + 4, 2) &&
               num(i + 1) <= 23 && num(i + 4) <= 59;
    return false;
}

// A member of another type is treated like a missing one, so a version given as the number 2 reads
// as no version.
std::optional<std::string> text_member(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool https_address(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

}  // namespace

UpdaterConfig make_updater_config(const nlohmann::json& plugin_settings, const std::string& app_version) {
    UpdaterConfig config;
    config.plugin_settings = plugin_settings;
    config.app_version = app_version;
#ifdef PF_UPDATE_CA_FILE
    if (std::string(PF_UPDATE_CA_FILE).size()) config.ca_file = PF_UPDATE_CA_FILE;
#endif
    return config;
}

std::vector<std::string> platform_keys() {
    const std::string base = std::string(kSystem) + "-" + kProcessor;
    // Most specific first: on x86_64 this gives linux-x86_64-tar, then linux-x86_64.
    // read_update_manifest takes the first key present and names the last one in its error.
    return {base + "-" + kKind, base};
}

std::string updater_user_agent(const std::string& app_version) { return "pennyfold-updater/" + app_version; }

UpdaterBackend& backend_of(const UpdaterConfig& config) {
    // Built on the first call and shared by later ones. A backend set in the configuration takes
    // its place and must outlive the use of the returned reference.
    static HttpsBackend https;
    return config.backend ? *config.backend : https;
}

Outcome<UpdaterSettings> prepare_updater(const UpdaterConfig& config) {
    using Out = Outcome<UpdaterSettings>;
    // Comes before the at() calls below, which throw on a missing member instead of returning a
    // failure.
    if (!updater_configured(config.plugin_settings)) return Out::fail("updates are not configured");
    const json& entry = config.plugin_settings.at("updater");
    UpdaterSettings s;
    const json& endpoints = entry.at("endpoints");
    if (endpoints.is_string()) {
        s.endpoints.push_back(endpoints.get<std::string>());
    } else {
        for (const auto& e : endpoints) {
            if (!e.is_string()) return Out::fail("an update endpoint is not a text");
            s.endpoints.push_back(e.get<std::string>());
        }
    }
    // One unsuitable address refuses the whole configuration, even if the others would do. An
    // empty list passes here and makes check fail with its initial "no update endpoint".
    for (const auto& e : s.endpoints)
        if (!https_address(e)) return Out::fail("update endpoints must be https addresses");
    const json& key = entry.at("pubkey");
    if (!key.is_string()) return Out::fail("the update public key is not a text");
    s.pubkey = key.get<std::string>();
    // Parsed only to reject a bad key before anything is requested; the settings keep the text,
    // which is what check_update_signature takes.
    auto parsed = parse_minisign_key(s.pubkey);
    if (!parsed.is_ok()) return Out::fail(parsed.error());
    auto require = entry.find("requireSignedVersion");
    // Without this member the field keeps its default from UpdaterSettings.
    if (require != entry.end()) {
        if (!require->is_boolean()) return Out::fail("requireSignedVersion is not true or false");
        s.require_signed_version = require->get<bool>();
    }
    if (!parse_semver_loose(config.app_version)) return Out::fail("the app's version is not a semantic version");
    s.app_version = config.app_version;
    s.ca_file = config.ca_file;
    s.manifest_limits = config.manifest_limits;
    s.download_limits = config.download_limits;
    return Out::ok(std::move(s));
}

Outcome<std::optional<FoundUpdate>> read_update_manifest(const std::string& text, const UpdaterSettings& settings) {
    using Out = Outcome<std::optional<FoundUpdate>>;
    if (const char* fault = json_text_fault(text); *fault)
        return Out::fail(std::string("the update manifest is not JSON: ") + fault);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        return Out::fail(std::string("the update manifest is not JSON: ") + e.what());
    }
    if (!doc.is_object()) return Out::fail("the update manifest is not an object");
    auto version = text_member(doc, "version");
    if (!version) return Out::fail("the update manifest has no version");
    auto offered = parse_semver_loose(*version);
    if (!offered) return Out::fail("the update manifest's version is not a semantic version");
    if (doc.contains("notes") && !doc["notes"].is_string() && !doc["notes"].is_null())
        return Out::fail("the update manifest's notes are not a text");
    // The date is only checked for form and not kept, but a malformed one still refuses the
    // manifest.
    if (doc.contains("pub_date") && !doc["pub_date"].is_null()) {
        if (!doc["pub_date"].is_string() || !rfc3339(doc["pub_date"].get<std::string>()))
            return Out::fail("the update manifest's pub_date is not an RFC 3339 date");
    }
    FoundUpdate found;
    found.version = *version;
    found.settings = settings;
    // A null platforms counts as absent, and the address and signature are then read from the top
    // level.
    if (doc.contains("platforms") && !doc["platforms"].is_null()) {
        const json& platforms = doc["platforms"];
        if (!platforms.is_object()) return Out::fail("the update manifest's platforms is not an object");
        const json* entry = nullptr;
        for (const auto& key : platform_keys()) {
            auto it = platforms.find(key);
            if (it != platforms.end()) {
                // The search stops at the first key present, so a faulty entry there fails the
                // manifest and does not fall back to the more general key. The pointer refers into
                // doc, which lives until the return.
                entry = &*it;
                break;
            }
        }
        if (!entry) return Out::fail("the update manifest offers nothing for " + platform_keys().back());
        if (!entry->is_object()) return Out::fail("the update manifest's platform entry is not an object");
        auto url = text_member(*entry, "url");
        auto signature = text_member(*entry, "signature");
        if (!url || !signature) return Out::fail("the platform entry lacks url or signature");
        found.url = *url;
        found.signature = *signature;
    } else {
        auto url = text_member(doc, "url");
        auto signature = text_member(doc, "signature");
        if (!url || !signature) return Out::fail("the update manifest lacks url or signature");
        found.url = *url;
        found.signature = *signature;
    }
    auto running = parse_semver_loose(settings.app_version);
    if (!running) return Out::fail("the app's version is not a semantic version");
    // Compared last, so a malformed manifest fails even when it offers nothing newer. With 1.4.0
    // running, an offered 1.4.0 compares as 0 and 1.3.9 as negative, and both answer no update.
    if (compare_semver(*offered, *running) <= 0) return Out::ok(std::nullopt);  // no downgrades
    return Out::ok(std::move(found));
}

Outcome<std::optional<FoundUpdate>> HttpsBackend::check(const UpdaterSettings& settings) {
    using Out = Outcome<std::optional<FoundUpdate>>;
    std::string last_error = "no update endpoint";
    // Endpoints are tried in order, and only a failed request or a status outside 200 to 299 moves
    // on to the next. If none answers, the caller sees the last error alone.
    for (const auto& endpoint : settings.endpoints) {
        HttpGet get;
        get.url = endpoint;
        get.accept = "application/json";
        get.user_agent = updater_user_agent(settings.app_version);
        get.ca_file = settings.ca_file;
        get.limits = settings.manifest_limits;
        auto answer = http_get(get);
        if (!answer.is_ok()) {
            last_error = answer.error();
            continue;
        }
        const long status = answer.value().status;
        // 204 No Content means there is no update, which ends the search as a success. It must be
        // tested before the range below, which would pass its empty body on as a manifest.
        if (status == 204) return Out::ok(std::nullopt);
        if (status < 200 || status > 299) {
            last_error = "the update endpoint answered " + std::to_string(status);
            continue;
        }
        const auto& body = answer.value().body;
        // The first successful answer is final: a manifest that cannot be read fails the check
        // without asking the remaining endpoints.
        return read_update_manifest(std::string(body.begin(), body.end()), settings);
    }
    return Out::fail(last_error);
}

Outcome<std::vector<std::uint8_t>> HttpsBackend::download(const FoundUpdate& update, const PieceFn& on_piece) {
    using Out = Outcome<std::vector<std::uint8_t>>;
    HttpGet get;
    get.url = update.url;
    get.accept = "application/octet-stream";
    get.user_agent = updater_user_agent(update.settings.app_version);
    get.ca_file = update.settings.ca_file;
    get.limits = update.settings.download_limits;
    // Handed on so that the caller can count the bytes as they arrive; perform_download publishes
    // its progress from it.
    get.on_piece = on_piece;
    auto answer = http_get(get);
    if (!answer.is_ok()) return Out::fail(answer.error());
    const long status = answer.value().status;
    // An error page also arrives as a body, so the status must be tested before the bytes are
    // passed on as an installer.
    if (status < 200 || status > 299)
        return Out::fail("Download request failed with status: " + std::to_string(status) + " " +
                         reason_phrase(status));
    return Out::ok(std::move(answer.value().body));
}

}  // namespace pf::updates
