// The HTTP client of every service request (the service's rules over the
// app's HTTPS layer), error texts and the
// small shared helpers (time, random tokens, form encoding, PKCE).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/http.h"
#include "base/outcome.h"

namespace pf::vault {

using ErrorKind = http::ErrorKind;

// A failed HTTP exchange: its kind, the client's one-line description (no
// address in it) and the chain of causes below it (outermost first).
struct HttpError {
    ErrorKind kind = ErrorKind::Other;
    std::string message;
    std::vector<std::string> causes;
    bool answered = false;  // the service's head had arrived
};

struct HttpResponse {
    long status = 0;
    // The content-type header when it is plain visible ASCII (and tabs), else "".
    std::string content_type;
    // The body as received (not yet made valid UTF-8); empty when not read.
    std::string body;
    bool body_read = false;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;
    Headers headers;   // besides the user agent
    std::string body;  // POSTed
    // Decides from the status whether the body is read; when it says no, the
    // exchange ends once the head has arrived. Unset: always read.
    std::function<bool(long status)> read_body;
    // Takes the body piece by piece as it arrives (the head, status and
    // content type, already known), in place of collecting it; answering true
    // ends the exchange there, as a complete answer: a caller that has what it
    // needs does not wait for the server to close. Unset: the body is kept.
    std::function<bool(const HttpResponse& head, std::string_view piece)> on_body;
    // The fault when the time limit runs out after the service's head has
    // arrived: it was reached, but did not finish its answer. Empty: the
    // fault of request_fault ("offline: ...").
    std::string late_answer_fault;
};

// No answer of the service comes near this size; a larger one ends the
// exchange as an unavailable service instead of filling the memory.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{32} << 20;
inline constexpr const char* kAnswerTooLarge = "Orvane's answer is too large";

// One client for one attempt: never shared, never kept.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::variant<HttpResponse, HttpError> post(const HttpRequest& request) = 0;
};

// A new client (connect 6 s, 25 s for the whole request, no redirects, https
// only, no signals, the app's user agent), or "failed: " + why.
Outcome<std::unique_ptr<HttpClient>> http_client();

// Posts with up to 3 attempts, each with a new client; an attempt whose
// connection could not be established (kind Connect) is retried at once after
// the log line "orvane connection not made, trying a new one: " + detail.
// A connect that runs out of time is of the kind Timeout and is not retried:
// a dead address fails after one connect limit, not three. Other failures,
// or the third, give request_fault (or the request's late_answer_fault).
Outcome<HttpResponse> post_with_retries(const HttpRequest& request);

std::string error_detail(const HttpError& error);
// Logs "orvane request failed: " + detail; "offline: ..." or "unavailable: ...".
std::string request_fault(const HttpError& error);
std::string drop_url_words(const std::string& text);
const char* error_kind_name(ErrorKind kind);

std::uint64_t unix_now();
std::string random_token(std::size_t bytes);
std::string base64url(const unsigned char* data, std::size_t n);
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& pairs);
std::string pkce_challenge(const std::string& verifier);

// Text with every invalid UTF-8 sequence replaced by U+FFFD. The second form
// hands valid text back without copying it.
std::string utf8_lossy(const std::string& bytes);
std::string utf8_lossy(std::string&& bytes);

// Test builds: trust only the stand-in's certificate authority (in place of
// the system's, or of the build's SERVICE_CA_FILE) and shorter limits. Only
// code can set these; the authority only in builds whose SERVICE_URL is on
// 127.0.0.1.
void set_ca_file_for_tests(const std::string& path);
void set_http_limits_for_tests(long connect_ms, long total_ms);
// The answer ceiling (kMaxAnswerBytes unless a test lowers it).
void set_answer_cap_for_tests(std::size_t bytes);

}  // namespace pf::vault
