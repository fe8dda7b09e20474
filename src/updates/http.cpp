#include "updates/http.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace pf::updates {
namespace {

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const HttpGet* request = nullptr;
    CURL* curl = nullptr;
    HttpAnswer answer;
    std::optional<std::uint64_t> content_length;
    bool over_cap = false;
    bool status_known = false;
    bool too_slow = false;
    // The window of the rate check under way: when it began and the bytes
    // received by then.
    std::chrono::steady_clock::time_point window_start = std::chrono::steady_clock::now();
    curl_off_t window_bytes = 0;
};

int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    const TransferLimits& limits = t->request->limits;
    if (limits.low_speed_bytes <= 0 || limits.low_speed_time_s <= 0) return 0;
    const auto now = std::chrono::steady_clock::now();
    const auto window = std::chrono::seconds(limits.low_speed_time_s);
    if (now - t->window_start < window) return 0;
    if (received - t->window_bytes < static_cast<curl_off_t>(limits.low_speed_bytes) * limits.low_speed_time_s) {
        t->too_slow = true;
        return 1;  // ends the transfer
    }
    t->window_start = now;
    t->window_bytes = received;
    return 0;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->content_length.reset();  // a new answer (after a redirect or a 100)
        return size * n;
    }
    std::size_t colon = line.find(':');
    if (colon != std::string::npos && lower(trim(line.substr(0, colon))) == "content-length") {
        std::string value = trim(line.substr(colon + 1));
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (!value.empty() && ec == std::errc() && end == value.data() + value.size())
            t->content_length = v;
        else
            t->content_length.reset();
    }
    return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    if (!t->status_known) {
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->answer.status);
        t->status_known = true;
    }
    if (t->answer.status < 200 || t->answer.status > 299) return CURL_WRITEFUNC_ERROR;  // not read further
    const std::uint64_t cap = t->request->limits.max_bytes;
    if (cap && (t->answer.body.size() + len > cap || (t->content_length && *t->content_length > cap))) {
        t->over_cap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->answer.body.insert(t->answer.body.end(), data, data + len);
    if (t->request->on_piece) t->request->on_piece(len, t->content_length);
    return len;
}

}  // namespace

Outcome<HttpAnswer> http_get(const HttpGet& request) {
    using Out = Outcome<HttpAnswer>;
    global_init();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return Out::fail("the HTTP client could not be created");
    Transfer t;
    t.request = &request;
    t.curl = curl.get();

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    headers.reset(curl_slist_append(headers.release(), ("Accept: " + request.accept).c_str()));

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file->c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.limits.connect_timeout_s);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    if (request.limits.max_time_s > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, request.limits.max_time_s);
    if (request.limits.max_bytes)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.max_bytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    t.window_start = std::chrono::steady_clock::now();
    CURLcode rc = curl_easy_perform(c);
    if (!t.status_known) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.answer.status);
    if (t.over_cap || rc == CURLE_FILESIZE_EXCEEDED)
        return Out::fail("the download is larger than " + std::to_string(request.limits.max_bytes) + " bytes");
    if (t.too_slow)
        return Out::fail("the transfer was slower than " + std::to_string(request.limits.low_speed_bytes) +
                         " bytes a second");
    const bool success_status = t.answer.status >= 200 && t.answer.status <= 299;
    if (rc == CURLE_WRITE_ERROR && !success_status) {
        t.answer.body.clear();
        return Out::ok(std::move(t.answer));
    }
    if (rc != CURLE_OK) return Out::fail(curl_easy_strerror(rc));
    if (!success_status) t.answer.body.clear();
    return Out::ok(std::move(t.answer));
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
    default: return "<unknown status code>";
    }
}

}  // namespace pf::updates
