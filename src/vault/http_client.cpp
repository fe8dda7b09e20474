/*
 * Sends the service's POST requests over the app's HTTPS layer and turns each result into an
 * answer or a "word: message" fault. post_with_retries drives this: every attempt opens a client
 * with the limits and authority file then in force, post translates the request and the result,
 * and a failure goes through error_detail for the log and request_fault for the caller. Threads
 * share the limits through atomics and the authority file through a mutex. The remaining helpers
 * keep no state; the log text itself depends on two of them, drop_url_words and utf8_lossy.
 */
#include "vault/http_client.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <optional>
#include <cstring>
#include <mutex>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include "base/http.h"
#include "base/lifecycle_log.h"
#include "vault/faults.h"

#ifndef PF_SERVICE_CA_FILE
#define PF_SERVICE_CA_FILE ""
#endif

namespace pf::vault {
namespace {

constexpr const char* kUserAgent = "Pennyfold/" PF_VERSION;
// Counts the first attempt too: after it, at most two more follow.
constexpr int kAttempts = 3;

// Read each time a client is made, so a change reaches the next attempt and leaves a running one
// alone.
std::atomic<long> g_connect_ms{6000};
std::atomic<long> g_total_ms{25000};
std::atomic<std::size_t> g_answer_cap{kMaxAnswerBytes};
std::mutex g_ca_mutex;
std::string g_ca_file;

// Returns a copy made under the lock, so the caller can use it while another thread sets a new
// path. A path set at run time wins over the build's.
std::string ca_file() {
    std::lock_guard<std::mutex> g(g_ca_mutex);
    return g_ca_file.empty() ? std::string(PF_SERVICE_CA_FILE) : g_ca_file;
}

class CurlClient final : public HttpClient {
public:
    explicit CurlClient(std::unique_ptr<http::Client> client) : client_(std::move(client)) {}

    // The callbacks set below capture the request and locals of this call by reference, so they
    // are valid only until perform has returned.
    std::variant<HttpResponse, HttpError> post(const HttpRequest& request) override {
        http::Request r;
        r.url = request.url;
        r.post_body = request.body;
        r.max_body_bytes = g_answer_cap.load();
        bool has_accept = false;
        // Header names are compared exactly as written, so a caller's own accept header has to be
        // spelled in lower case to be noticed here.
        for (const auto& [name, value] : request.headers) {
            r.header_lines.push_back(name + ": " + value);
            has_accept = has_accept || name == "accept";
        }
        if (!has_accept) r.header_lines.push_back("Accept:");  // no default of the client's
        r.header_lines.push_back("Expect:");  // no 100-continue round trip
        if (request.read_body) r.read_body = [&](const http::Head& head) { return request.read_body(head.status); };
        // Holds only status and content type for on_body; its body stays empty because the bytes
        // go to the caller as pieces.
        HttpResponse head;
        if (request.on_body) {
            r.keep_body = false;
            r.on_piece = [&](const http::Head& h, std::string_view piece) {
                head.status = h.status;
                head.content_type = h.content_type;
                return request.on_body(head, piece);
            };
        }
        auto result = client_->perform(r);
        if (result.ok()) {
            HttpResponse response;
            response.status = result.answer->head.status;
            response.content_type = std::move(result.answer->head.content_type);
            response.body = std::move(result.answer->body);
            response.body_read = result.answer->body_read;
            return response;
        }
        HttpError error;
        error.kind = result.failure.kind;
        // Tested before the general case so that the caller gets the fixed text, while the cap
        // that applied goes into the causes, which reach the log and not the page.
        if (result.failure.too_large) {
            error.message = kAnswerTooLarge;
            error.causes.push_back("more than " + std::to_string(r.max_body_bytes) + " bytes");
            return error;
        }
        error.message = result.failure.message;
        error.answered = result.failure.answered;
        if (!result.failure.detail.empty()) error.causes.push_back(result.failure.detail);
        return error;
    }

private:
    std::unique_ptr<http::Client> client_;
};

}  // namespace

// Takes a snapshot of the limits and the authority file. A client that cannot be opened is a final
// failure: post_with_retries returns it without another attempt.
Outcome<std::unique_ptr<HttpClient>> http_client() {
    http::ClientRules rules;
    rules.user_agent = kUserAgent;
    rules.ca_file = ca_file();
    rules.connect_timeout_ms = g_connect_ms.load();
    rules.total_timeout_ms = g_total_ms.load();
    rules.fresh_connection = true;
    auto client = http::Client::open(rules);
    if (!client.is_ok()) return Outcome<std::unique_ptr<HttpClient>>::fail(kFailed, client.error());
    return Outcome<std::unique_ptr<HttpClient>>::ok(std::make_unique<CurlClient>(std::move(client.value())));
}

Outcome<HttpResponse> post_with_retries(const HttpRequest& request) {
    using Out = Outcome<HttpResponse>;
    // The loop has no end condition of its own. It ends by a return, since the third attempt can
    // no longer reach the continue.
    for (int attempt = 1;; ++attempt) {
        auto client = http_client();
        if (!client.is_ok()) return Out::fail(client.error());
        auto result = client.value()->post(request);
        if (auto* response = std::get_if<HttpResponse>(&result)) return Out::ok(std::move(*response));
        const auto& error = std::get<HttpError>(result);
        if (error.kind == ErrorKind::Connect && attempt < kAttempts) {
            lifecycle_log("orvane connection not made, trying a new one: " + error_detail(error));
            continue;
        }
        // Called even when late_answer_fault replaces its text, because it also writes the failure
        // to the log.
        std::string fault = request_fault(error);
        if (error.kind == ErrorKind::Timeout && error.answered && !request.late_answer_fault.empty())
            return Out::fail(request.late_answer_fault);
        return Out::fail(std::move(fault));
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
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn about a kind left out.
    return "other";
}

// Splits at single blanks and leaves out each word containing "://", together with any punctuation
// attached to it. Empty words between two blanks are kept, so the other spacing survives.
std::string drop_url_words(const std::string& text) {
    std::string out;
    bool first = true;
    size_t start = 0;
    while (true) {
        size_t end = text.find(' ', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.find("://") == std::string::npos) {
            // The flag, not an empty result, decides about the blank: when the first word is
            // dropped, the next one starts the text without a blank before it.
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
        // The lead byte alone gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 0xE, so
        // three. This holds only for valid UTF-8, hence utf8_lossy runs first.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        i += len;
        ++count;
    }
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

// Gives "connect (cause: deeper cause)", or the bare kind when no text remains. The message is not
// part of it.
std::string error_detail(const HttpError& error) {
    std::string joined;
    for (size_t i = 0; i < error.causes.size(); ++i) {
        if (i) joined += ": ";
        joined += error.causes[i];
    }
    // Line breaks become blanks first: the log entry stays on one line, and an address next to a
    // break becomes a word of its own that drop_url_words can remove.
    for (auto& c : joined)
        if (c == '\r' || c == '\n') c = ' ';
    // The order matters: addresses go before the cut, so no half of one is left at the end, and
    // the text is made valid before its characters are counted.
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
    // Kinds Answer and Other end here; their message is shown to the user, so addresses are taken
    // out of it as well.
    return "unavailable: " + drop_url_words(error.message);
}

std::uint64_t unix_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // A clock set before 1970 gives 0 instead of wrapping to a huge unsigned number.
    return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

// Base64 with the URL alphabet and no "=" padding. Three bytes give four characters: 4D 61 6E
// becomes "TWFu".
std::string base64url(const unsigned char* data, std::size_t n) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < n because n - 2 would wrap around for n below 2.
    for (; i + 2 < n; i += 3) {
        unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += abc[v & 63];
    }
    // One byte left gives two characters (4D becomes "TQ"), two left give three (4D 61 becomes
    // "TWE"); the missing low bits are zero.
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

// The argument counts random bytes, not characters: 32 bytes give a token of 43 characters, and 0
// gives an empty one.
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
        // The unsigned type matters: with a signed char, bytes from 0x80 up would make c >> 4 a
        // negative index into hex.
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
        // Names and values are encoded separately, so a "&" or "=" inside them cannot be taken for
        // a separator: the value "a b&c" is sent as "a+b%26c".
        out += enc(pairs[i].first) + "=" + enc(pairs[i].second);
    }
    return out;
}

// Encodes the 32 raw digest bytes, not their hex form, which gives 43 characters.
std::string pkce_challenge(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64url(digest, sizeof digest);
}

namespace {
// The UTF-8 sequence at p[i] (of n bytes): its length when valid, else the
// length of its maximal subpart (the bytes one U+FFFD replaces).
struct Sequence {
    // At least 1 even for an invalid sequence, so loops that advance by it always end.
    size_t len;
    bool valid;
};

Sequence sequence_at(const unsigned char* p, size_t n, size_t i) {
    const unsigned char c = p[i];
    if (c < 0x80) return {1, true};
    size_t len = 0;
    // Bounds for the second byte only. The narrowed ones rule out overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4).
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    // A continuation byte without a lead, C0, C1, and F5 and above can start nothing, so each is
    // replaced alone.
    if (len == 0) return {1, false};
    // Maximal subparts: stop at the first byte that does not continue.
    for (size_t j = 1; j < len; ++j) {
        if (i + j >= n) return {j, false};
        const unsigned b = p[i + j];
        // For E2 82 41 the third byte does not fit, so the length is 2: E2 82 becomes one U+FFFD
        // and 41 is read again as "A".
        if (b < (j == 1 ? lo : 0x80) || b > (j == 1 ? hi : 0xBF)) return {j, false};
    }
    return {len, true};
}
}  // namespace

std::string utf8_lossy(std::string&& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        const Sequence seq = sequence_at(p, s.size(), i);
        // The first invalid sequence hands the whole text to the copying form, which starts again
        // from the beginning.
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
    // An empty path brings back the build's own setting, see ca_file.
    g_ca_file = path;
#else
    (void)path;  // builds for a real service keep the system's trust store
#endif
}

// post reads the cap when it builds its request, so this also affects clients that already exist.
void set_answer_cap_for_tests(std::size_t bytes) { g_answer_cap = bytes; }

void set_http_limits_for_tests(long connect_ms, long total_ms) {
    g_connect_ms = connect_ms;
    g_total_ms = total_ms;
}

}  // namespace pf::vault
