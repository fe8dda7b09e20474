/*
 * Translates an HttpGet into the rules and request of the app's HTTP client, runs it, and gathers
 * the body piece by piece. Transport failures and broken limits become failure texts, while any
 * final status, 404 included, is a successful outcome that the caller must inspect. reason_phrase
 * supplies the words for such a status.
 */
#include "updates/http.h"

#include <string_view>

#include "base/http.h"

namespace pf::updates {

Outcome<HttpAnswer> http_get(const HttpGet& request) {
    using Out = Outcome<HttpAnswer>;
    http::ClientRules rules;
    rules.user_agent = request.user_agent;
    if (request.ca_file) rules.ca_file = *request.ca_file;
    // The limits are given in seconds and these client rules in milliseconds, so the default 30
    // becomes 30000. The low-speed window below stays in seconds.
    rules.connect_timeout_ms = request.limits.connect_timeout_s * 1000;
    // Zero stays zero, meaning no overall limit; a negative value is treated the same way.
    rules.total_timeout_ms = request.limits.max_time_s > 0 ? request.limits.max_time_s * 1000 : 0;
    rules.low_speed_bytes = request.limits.low_speed_bytes;
    rules.low_speed_window_s = request.limits.low_speed_time_s;
    rules.sized_limit_base_ms = request.limits.sized_time_base_s * 1000;
    rules.sized_limit_bytes_per_s = request.limits.sized_time_bytes_per_s;
    rules.max_redirects = 5;
    auto client = http::Client::open(rules);
    if (!client.is_ok()) return Out::fail("the HTTP client could not be created");

    HttpAnswer answer;
    http::Request get;
    get.url = request.url;
    get.header_lines.push_back("Accept: " + request.accept);
    get.max_body_bytes = request.limits.max_bytes;
    // Only a 2xx answer's body is read.
    get.read_body = [](const http::Head& head) { return head.status >= 200 && head.status <= 299; };
    // The client need not store the body, since on_piece below copies each piece into the answer;
    // keeping both would hold a large download in memory twice.
    get.keep_body = false;
    // Captures the local answer and the request by reference, which holds because perform runs to
    // its end within this function. The bytes are appended before the caller's own callback hears
    // of them, so progress never runs ahead of the body.
    get.on_piece = [&](const http::Head& head, std::string_view piece) {
        answer.body.insert(answer.body.end(), piece.begin(), piece.end());
        if (request.on_piece) request.on_piece(piece.size(), head.announced);
        return false;
    };
    auto result = client.value()->perform(get);
    if (!result.ok()) {
        // The specific causes come first because their texts name the limit that was broken;
        // anything else passes on the client's own message.
        if (result.failure.too_large)
            return Out::fail("the download is larger than " + std::to_string(request.limits.max_bytes) + " bytes");
        if (result.failure.too_slow)
            return Out::fail("the transfer was slower than " + std::to_string(request.limits.low_speed_bytes) +
                             " bytes a second");
        if (result.failure.too_long)
            return Out::fail("the transfer took longer than its size allows at " +
                             std::to_string(request.limits.sized_time_bytes_per_s) + " bytes a second");
        return Out::fail(result.failure.message);
    }
    answer.status = result.answer->head.status;
    // Keeps the promise that only a 2xx answer carries a body: a 304, for example, is returned as
    // ok with an empty one.
    if (answer.status < 200 || answer.status > 299) answer.body.clear();
    return Out::ok(std::move(answer));
}

std::string reason_phrase(long status) {
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status outside the list, such as 418, still gets a printable text, so callers need no
    // check of their own.
    default: return "<unknown status code>";
    }
}

}  // namespace pf::updates
