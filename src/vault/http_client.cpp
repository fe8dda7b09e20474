#include "vault/http_client.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <optional>
#include <cstring>
#include <mutex>

#include <curl/curl.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "base/lifecycle_log.h"

#ifndef PF_SERVICE_CA_FILE
#define PF_SERVICE_CA_FILE ""
#endif

namespace pf::vault {
namespace {

constexpr const char* kUserAgent = "Pennyfold/" PF_VERSION;
constexpr int kAttempts = 3;

std::atomic<long> g_connect_ms{6000};
std::atomic<long> g_total_ms{25000};
std::atomic<std::size_t> g_answer_cap{kMaxAnswerBytes};
std::mutex g_ca_mutex;
std::string g_ca_file;

std::string ca_file() {
    std::lock_guard<std::mutex> g(g_ca_mutex);
    return g_ca_file.empty() ? std::string(PF_SERVICE_CA_FILE) : g_ca_file;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_header_safe(const std::string& v) {
    for (unsigned char c : v)
        if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return false;
    return true;
}

std::string trim_ows(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

struct Exchange {
    CURL* curl = nullptr;
    const HttpRequest* request = nullptr;
    HttpResponse response;
    bool head_done = false;
    bool stopped_after_head = false;
    bool finished_early = false;  // on_body had the answer it needed
    bool too_large = false;
    std::size_t cap = kMaxAnswerBytes;
    std::size_t received = 0;
    std::optional<std::uint64_t> announced;  // content-length
    std::string content_type_raw;
};

size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t len = size * n;
    std::string line(data, len);
    if (line.rfind("HTTP/", 0) == 0) {  // a new status line (after 1xx, or a proxy's)
        x->content_type_raw.clear();
        x->announced.reset();
        return len;
    }
    if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(x->curl, CURLINFO_RESPONSE_CODE, &status);
        // Interim answers (1xx) and a proxy's answer to CONNECT (no code yet) are not the head.
        if (status < 200) return len;
        x->head_done = true;
        x->response.status = status;
        x->response.content_type = is_header_safe(x->content_type_raw) ? x->content_type_raw : "";
        if (x->request->read_body && !x->request->read_body(status)) {
            x->stopped_after_head = true;
            return 0;  // ends the transfer here
        }
        if (x->announced && *x->announced > x->cap) {
            x->too_large = true;
            return 0;
        }
        return len;
    }
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "content-type") x->content_type_raw = trim_ows(line.substr(colon + 1));
        if (name == "content-length") {
            const std::string value = trim_ows(line.substr(colon + 1));
            std::uint64_t n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (!value.empty() && ec == std::errc() && end == value.data() + value.size()) x->announced = n;
        }
    }
    return len;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t len = size * n;
    if (len > x->cap - x->received) {
        x->too_large = true;
        return 0;  // ends the transfer; nothing more is kept
    }
    x->received += len;
    if (x->request->on_body) {
        if (x->request->on_body(x->response, std::string_view(data, len))) {
            x->finished_early = true;
            return 0;
        }
        return len;
    }
    x->response.body.append(data, len);
    return len;
}

ErrorKind kind_of(CURLcode code, bool connected, bool head_done) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return ErrorKind::Timeout;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_PROXY:
            return ErrorKind::Connect;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            if (!connected) return ErrorKind::Connect;
            return head_done ? ErrorKind::Answer : ErrorKind::Request;
        default:
            return ErrorKind::Other;
    }
}

class CurlClient final : public HttpClient {
public:
    explicit CurlClient(CURL* curl) : curl_(curl) {}
    ~CurlClient() override { curl_easy_cleanup(curl_); }

    std::variant<HttpResponse, HttpError> post(const HttpRequest& request) override {
        Exchange x;
        x.curl = curl_;
        x.request = &request;
        x.cap = g_answer_cap.load();
        char errbuf[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        bool has_accept = false;
        for (const auto& [name, value] : request.headers) {
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
            has_accept = has_accept || name == "accept";
        }
        if (!has_accept) headers = curl_slist_append(headers, "Accept:");  // no default of the client's
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(curl_, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &x);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &x);
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errbuf);
        CURLcode code = curl_easy_perform(curl_);
        curl_slist_free_all(headers);
        if (code == CURLE_WRITE_ERROR && (x.stopped_after_head || x.finished_early)) code = CURLE_OK;
        if (x.too_large) {
            HttpError error;
            error.kind = ErrorKind::Answer;
            error.message = kAnswerTooLarge;
            error.causes.push_back("more than " + std::to_string(x.cap) + " bytes");
            return error;
        }
        if (code == CURLE_OK) {
            if (!x.head_done) {  // cannot happen for HTTP, but never report a status of 0 as an answer
                long status = 0;
                curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
                x.response.status = status;
            }
            x.response.body_read = !x.stopped_after_head;
            if (!x.response.body_read) x.response.body.clear();
            return std::move(x.response);
        }
        curl_off_t appconnect = 0;
        curl_easy_getinfo(curl_, CURLINFO_APPCONNECT_TIME_T, &appconnect);
        HttpError error;
        error.kind = kind_of(code, appconnect > 0, x.head_done);
        error.message = curl_easy_strerror(code);
        std::string detail = trim_ows(errbuf);
        if (!detail.empty() && detail != error.message) error.causes.push_back(detail);
        return error;
    }

private:
    CURL* curl_;
};

}  // namespace

Outcome<std::unique_ptr<HttpClient>> http_client() {
    global_init();
    CURL* curl = curl_easy_init();
    if (!curl) return Outcome<std::unique_ptr<HttpClient>>::fail("failed: the HTTP client could not be set up");
    auto fail = [&](CURLcode code) {
        curl_easy_cleanup(curl);
        return Outcome<std::unique_ptr<HttpClient>>::fail(std::string("failed: ") + curl_easy_strerror(code));
    };
    CURLcode c = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
        if (c == CURLE_OK) c = curl_easy_setopt(curl, opt, value);
    };
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, g_connect_ms.load());
    set(CURLOPT_TIMEOUT_MS, g_total_ms.load());
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_USERAGENT, kUserAgent);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_FRESH_CONNECT, 1L);
    const std::string ca = ca_file();
    if (!ca.empty()) set(CURLOPT_CAINFO, ca.c_str());
    if (c != CURLE_OK) return fail(c);
    return Outcome<std::unique_ptr<HttpClient>>::ok(std::make_unique<CurlClient>(curl));
}

std::variant<HttpResponse, std::string> post_with_retries(const HttpRequest& request) {
    for (int attempt = 1;; ++attempt) {
        auto client = http_client();
        if (!client.is_ok()) return client.error();
        auto result = client.value()->post(request);
        if (auto* response = std::get_if<HttpResponse>(&result)) return std::move(*response);
        const auto& error = std::get<HttpError>(result);
        if (error.kind == ErrorKind::Connect && attempt < kAttempts) {
            lifecycle_log("orvane connection not made, trying a new one: " + error_detail(error));
            continue;
        }
        return request_fault(error);
    }
}

const char* error_kind_name(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Timeout: return "timeout";
        case ErrorKind::Connect: return "connect";
        case ErrorKind::Request: return "request";
        case ErrorKind::Answer: return "answer";
        case ErrorKind::Other: return "other";
    }
    return "other";
}

std::string drop_url_words(const std::string& text) {
    std::string out;
    bool first = true;
    size_t start = 0;
    while (true) {
        size_t end = text.find(' ', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.find("://") == std::string::npos) {
            if (!first) out += ' ';
            out += piece;
            first = false;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

namespace {
// The first n Unicode scalar values of valid UTF-8 text.
std::string cut_chars(const std::string& s, size_t n) {
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        i += len;
        ++count;
    }
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

std::string error_detail(const HttpError& error) {
    std::string joined;
    for (size_t i = 0; i < error.causes.size(); ++i) {
        if (i) joined += ": ";
        joined += error.causes[i];
    }
    for (auto& c : joined)
        if (c == '\r' || c == '\n') c = ' ';
    std::string text = cut_chars(utf8_lossy(drop_url_words(joined)), 300);
    std::string kind = error_kind_name(error.kind);
    if (text.empty()) return kind;
    return kind + " (" + text + ")";
}

std::string request_fault(const HttpError& error) {
    lifecycle_log("orvane request failed: " + error_detail(error));
    if (error.kind == ErrorKind::Timeout || error.kind == ErrorKind::Connect ||
        error.kind == ErrorKind::Request)
        return "offline: Orvane could not be reached";
    return "unavailable: " + drop_url_words(error.message);
}

std::uint64_t unix_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

std::string base64url(const unsigned char* data, std::size_t n) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += abc[v & 63];
    }
    if (n - i == 1) {
        unsigned v = data[i] << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
    } else if (n - i == 2) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
    }
    return out;
}

std::string random_token(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (bytes && RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) {
        // The system generator does not fail in practice; never hand out a weak token.
        std::abort();
    }
    return base64url(buf.data(), buf.size());
}

std::string form_encode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto enc = [](const std::string& s) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                c == '-' || c == '.' || c == '_') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    std::string out;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i) out += '&';
        out += enc(pairs[i].first) + "=" + enc(pairs[i].second);
    }
    return out;
}

std::string pkce_challenge(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64url(digest, sizeof digest);
}

namespace {
// The UTF-8 sequence at p[i] (of n bytes): its length when valid, else the
// length of its maximal subpart (the bytes one U+FFFD replaces).
struct Sequence {
    size_t len;
    bool valid;
};

Sequence sequence_at(const unsigned char* p, size_t n, size_t i) {
    const unsigned char c = p[i];
    if (c < 0x80) return {1, true};
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    if (len == 0) return {1, false};
    // Maximal subparts: stop at the first byte that does not continue.
    for (size_t j = 1; j < len; ++j) {
        if (i + j >= n) return {j, false};
        const unsigned b = p[i + j];
        if (b < (j == 1 ? lo : 0x80) || b > (j == 1 ? hi : 0xBF)) return {j, false};
    }
    return {len, true};
}
}  // namespace

std::string utf8_lossy(std::string&& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        const Sequence seq = sequence_at(p, s.size(), i);
        if (!seq.valid) return utf8_lossy(static_cast<const std::string&>(s));
        i += seq.len;
    }
    return std::move(s);  // already valid: no copy of a large answer
}

std::string utf8_lossy(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    static const char kReplacement[] = "\xEF\xBF\xBD";
    for (size_t i = 0; i < s.size();) {
        const Sequence seq = sequence_at(p, s.size(), i);
        if (seq.valid) out.append(s, i, seq.len);
        else out += kReplacement;
        i += seq.len;
    }
    return out;
}

void set_ca_file_for_tests(const std::string& path) {
#ifdef PF_VAULT_TEST_HOOKS
    std::lock_guard<std::mutex> g(g_ca_mutex);
    g_ca_file = path;
#else
    (void)path;  // builds for a real service keep the system's trust store
#endif
}

void set_answer_cap_for_tests(std::size_t bytes) { g_answer_cap = bytes; }

void set_http_limits_for_tests(long connect_ms, long total_ms) {
    g_connect_ms = connect_ms;
    g_total_ms = total_ms;
}

}  // namespace pf::vault
