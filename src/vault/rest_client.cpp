/*
 * Posts a JSON body to the service under a bearer token and hands back the HTTP status with the
 * parsed answer. The address is checked first, then a token is fetched and the request sent. A 401
 * leads to one more token and one resend, and a second 401 becomes an error.
 */
#include "vault/rest_client.h"

#include <curl/curl.h>

#include "vault/faults.h"
#include "vault/http_client.h"
#include "vault/strict_json.h"
#include "vault/token_provider.h"

namespace pf::vault {
namespace {

Outcome<RestResult> send_rest(const std::string& url, const std::string& body, const std::string& access) {
    HttpRequest request;
    request.url = url;
    request.headers = {{"authorization", "Bearer " + access},
                       {"accept", "application/json"},
                       {"content-type", "application/json"}};
    request.body = body;
    auto result = post_with_retries(request);
    if (!result.is_ok()) return Outcome<RestResult>::fail(result.error());
    RestResult out;
    out.status = result.value().status;
    auto value = parse_json(utf8_lossy(result.value().body));
    // A body that does not parse becomes null, not a failure, so the caller still gets the status.
    out.answer = value ? *value : nlohmann::json(nullptr);
    return Outcome<RestResult>::ok(std::move(out));
}

}  // namespace

Outcome<RestResult> call_rest(const std::string& base, const std::string& path, const nlohmann::json& body) {
    const std::string url = base + "/mcp" + path;
    {
        CURLU* u = curl_url();
        CURLUcode rc = u ? curl_url_set(u, CURLUPART_URL, url.c_str(), 0) : CURLUE_OUT_OF_MEMORY;
        if (u) curl_url_cleanup(u);
        if (rc != CURLUE_OK) return Outcome<RestResult>::fail(kFailed, curl_url_strerror(rc));
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw. Both sends use this same text.
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto token = valid_access_token(base, std::nullopt);
    if (!token.is_ok()) return Outcome<RestResult>::fail(token.error());
    auto first = send_rest(url, text, token.value());
    // Any status but 401, a 500 included, goes back as a successful outcome; callers must look at
    // the status themselves.
    if (!first.is_ok() || first.value().status != 401) return first;
    // Passing the refused token tells the provider which one failed.
    auto renewed = valid_access_token(base, token.value());
    if (!renewed.is_ok()) return Outcome<RestResult>::fail(renewed.error());
    auto second = send_rest(url, text, renewed.value());
    if (second.is_ok() && second.value().status == 401) return Outcome<RestResult>::fail(kRenewedRefused);
    return second;
}

}  // namespace pf::vault
