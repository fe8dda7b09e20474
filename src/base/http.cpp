/*
 * Runs HTTPS requests one after another on a libcurl easy handle and turns the outcome into either
 * an answer or a classified failure. Options that hold for a whole client are set once when it is
 * opened; perform sets the rest and shares an Exchange on its stack with the callbacks. The header
 * callback settles the head, the body callback counts and hands on the pieces, and the progress
 * callback watches time and rate. A callback that ends the transfer first sets a flag, because
 * libcurl's code alone does not tell perform why it ended. Nothing here locks the handle, so calls
 * to perform on one client must not overlap.
 */
#include "base/http.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <mutex>

#include <curl/curl.h>

namespace pf::http {
namespace {

// Clients may be opened on several threads at once; call_once makes the others wait until the
// library is set up.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Accepts tabs and 0x20 to 0x7E, and also an empty value. The loop reads unsigned char so that
// bytes from 0x80 up compare as large numbers, not negative ones.
bool is_header_safe(const std::string& v) {
    for (unsigned char c : v)
        if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// The state of one perform call. The pointers are borrowed, from the client and from the caller's
// request, and are valid only while that call runs.
struct Exchange {
    CURL* curl = nullptr;
    const ClientRules* rules = nullptr;
    const Request* request = nullptr;
    Answer answer;
    // The head being received: reset by every status line.
    std::string content_type_raw;
    // Empty when the length is missing or is not a plain whole number, which differs from an
    // announced length of 0.
    std::optional<std::uint64_t> announced;
    bool has_location = false;
    bool head_done = false;
    bool stopped_after_head = false;
    bool finished_early = false;
    bool too_large = false;
    bool too_slow = false;
    bool too_long = false;
    // A body came before any final head: no valid status line, or a redirect
    // the library did not follow. Never an answer (its status would be 0).
    bool headless = false;
    // Body bytes accepted so far. It grows only after over_cap has agreed, so it never passes a
    // cap that is set.
    std::uint64_t received = 0;
    // The window of the rate check under way: when it began and the bytes
    // received by then.
    std::chrono::steady_clock::time_point window_start;
    curl_off_t window_bytes = 0;
    std::chrono::steady_clock::time_point started;
};

bool over_cap(const Exchange& x, std::uint64_t more) {
    const std::uint64_t cap = x.request->max_body_bytes;
    // Subtracting from the cap avoids the overflow that received + more could have. With a cap of
    // 100 and 90 received, 10 more bytes fit and 11 do not. A cap of 0 means no cap.
    return cap && more > cap - x.received;
}

// libcurl calls this once for each header line. Returning len continues; returning 0 for a line
// makes the transfer fail with CURLE_WRITE_ERROR.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t len = size * n;
    std::string line(data, len);
    // Without this reset, the type or length of a redirect could be taken for that of the answer
    // after it.
    if (line.rfind("HTTP/", 0) == 0) {  // a new answer (after 1xx, a proxy's or a redirect)
        x->content_type_raw.clear();
        x->announced.reset();
        x->has_location = false;
        return len;
    }
    if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(x->curl, CURLINFO_RESPONSE_CODE, &status);
        // Interim answers (1xx), a proxy's answer to CONNECT (no code yet) and
        // a redirect the library follows are not the answer's head.
        if (status < 200) return len;
        // A 3xx without a Location, such as a 304, has nowhere to lead and so counts as the final
        // head, as does every 3xx when redirects are not followed.
        if (x->rules->max_redirects > 0 && status >= 300 && status < 400 && x->has_location) return len;
        x->head_done = true;
        x->answer.head.status = status;
        x->answer.head.content_type = is_header_safe(x->content_type_raw) ? x->content_type_raw : "";
        x->answer.head.announced = x->announced;
        // Asked before the cap is checked, so an answer whose body the caller declines is not
        // reported as too large.
        if (x->request->read_body && !x->request->read_body(x->answer.head)) {
            x->stopped_after_head = true;
            return 0;  // ends the transfer here
        }
        // An announced length over the cap ends the exchange before any of the body is taken.
        if (x->announced && over_cap(*x, *x->announced)) {
            x->too_large = true;
            return 0;
        }
        return len;
    }
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = trim(line.substr(0, colon));
        // Header names are case-insensitive, so they are compared in lower case. The cast is
        // needed because tolower is undefined for negative char values.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string value = trim(line.substr(colon + 1));
        if (name == "content-type") x->content_type_raw = value;
        if (name == "location") x->has_location = !value.empty();
        if (name == "content-length") {
            std::uint64_t v = 0;
            // The whole value must be digits that fit in 64 bits: "12, 12", "-1" and an
            // overflowing number all clear the length, even if an earlier line had set a good one.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (!value.empty() && ec == std::errc() && end == value.data() + value.size())
                x->announced = v;
            else
                x->announced.reset();
        }
    }
    return len;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t len = size * n;
    if (!x->head_done) {
        x->headless = true;
        return 0;  // ends the transfer; nothing of it is passed on
    }
    // A piece that would cross the cap is refused whole, not cut to fit.
    if (over_cap(*x, len)) {
        x->too_large = true;
        return 0;  // ends the transfer; nothing more is kept
    }
    x->received += len;
    // When on_piece answers true, this last piece has been counted and seen by the callback but is
    // not added to the kept body, since the append comes afterwards.
    if (x->request->on_piece && x->request->on_piece(x->answer.head, std::string_view(data, len))) {
        x->finished_early = true;
        return 0;
    }
    if (x->request->keep_body) x->answer.body.append(data, len);
    return len;
}

bool rate_checked(const ClientRules& rules) { return rules.low_speed_bytes > 0 && rules.low_speed_window_s > 0; }
// out_of_time divides by this rate, so it may be called only when this holds.
bool size_limited(const ClientRules& rules) { return rules.sized_limit_bytes_per_s > 0; }

// The size the overall limit is scaled to: the announced one once the head is
// in, else the most the body may be; none when neither is known.
std::optional<std::uint64_t> limit_size(const Exchange& x) {
    // Once the head is in, an announced size replaces the cap, so the time allowed can change in
    // the middle of an exchange.
    if (x.head_done && x.answer.head.announced) return x.answer.head.announced;
    if (x.request->max_body_bytes) return x.request->max_body_bytes;
    return std::nullopt;
}

bool out_of_time(const Exchange& x, std::chrono::steady_clock::time_point now) {
    const auto size = limit_size(x);
    if (!size) return false;
    // A base of 10000 ms and 1,000,000 bytes at 50,000 bytes a second allow 10 + 20 = 30 seconds,
    // counted from just before the transfer starts.
    const std::chrono::duration<double> allowed(x.rules->sized_limit_base_ms / 1000.0 +
                                                static_cast<double>(*size) / x.rules->sized_limit_bytes_per_s);
    return now - x.started > allowed;
}

// libcurl also calls this while no data moves, so a silent host is noticed as well. Of the four
// counters only the bytes downloaded so far are used, and a nonzero return aborts the transfer.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* x = static_cast<Exchange*>(user);
    const ClientRules& rules = *x->rules;
    const auto now = std::chrono::steady_clock::now();
    if (size_limited(rules) && out_of_time(*x, now)) {
        x->too_long = true;
        return 1;  // ends the transfer
    }
    if (!rate_checked(rules)) return 0;
    if (now - x->window_start < std::chrono::seconds(rules.low_speed_window_s)) return 0;
    // At 100 bytes a second and a window of 30 seconds, 3000 bytes must have come since the window
    // began; 2999 end the exchange.
    if (received - x->window_bytes < static_cast<curl_off_t>(rules.low_speed_bytes) * rules.low_speed_window_s) {
        x->too_slow = true;
        return 1;  // ends the transfer
    }
    // The next window starts from here and from the current count, so a fast window earns no
    // credit for a slow one later.
    x->window_start = now;
    x->window_bytes = received;
    return 0;
}

// Sorts libcurl's codes by how far the exchange had got. Codes that can occur at several stages
// need connected and head_done to tell them apart.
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
            // These can strike during the handshake, while the request is under way, or in the
            // middle of an answer; the two flags decide which of the three is reported.
            if (!connected) return ErrorKind::Connect;
            return head_done ? ErrorKind::Answer : ErrorKind::Request;
        // After connecting: a head that is not HTTP (HTTP/0.9 is refused).
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            return connected ? ErrorKind::Answer : ErrorKind::Other;
        default:
            return ErrorKind::Other;
    }
}

}  // namespace

struct Client::State {
    CURL* curl = nullptr;
    ClientRules rules;
};

Client::Client(std::unique_ptr<State> state) : state_(std::move(state)) {}

// State does not release the handle itself; this does, closing any connection the handle still
// keeps.
Client::~Client() { curl_easy_cleanup(state_->curl); }

Outcome<std::unique_ptr<Client>> Client::open(const ClientRules& rules) {
    using Out = Outcome<std::unique_ptr<Client>>;
    global_init();
    CURL* curl = curl_easy_init();
    if (!curl) return Out::fail("the HTTP client could not be set up");
    CURLcode c = CURLE_OK;
    // The first error sticks: later calls are skipped, so the single check of c further down
    // covers every option.
    auto set = [&](CURLoption opt, auto value) {
        if (c == CURLE_OK) c = curl_easy_setopt(curl, opt, value);
    };
    set(CURLOPT_NOSIGNAL, 1L);
    // A value of 0 sets nothing and leaves libcurl's own default in force.
    if (rules.connect_timeout_ms > 0) set(CURLOPT_CONNECTTIMEOUT_MS, rules.connect_timeout_ms);
    if (rules.total_timeout_ms > 0) set(CURLOPT_TIMEOUT_MS, rules.total_timeout_ms);
    set(CURLOPT_FOLLOWLOCATION, rules.max_redirects > 0 ? 1L : 0L);
    if (rules.max_redirects > 0) set(CURLOPT_MAXREDIRS, rules.max_redirects);
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    auto state = std::make_unique<State>();
    state->curl = curl;
    state->rules = rules;  // the client's own copy: its strings outlive every exchange
    set(CURLOPT_USERAGENT, state->rules.user_agent.c_str());
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (rules.fresh_connection) {
        set(CURLOPT_FORBID_REUSE, 1L);
        set(CURLOPT_FRESH_CONNECT, 1L);
    }
    if (!state->rules.ca_file.empty()) set(CURLOPT_CAINFO, state->rules.ca_file.c_str());
    // No Client exists yet to release the handle, so it has to be freed by hand on this path.
    if (c != CURLE_OK) {
        curl_easy_cleanup(curl);
        return Out::fail(curl_easy_strerror(c));
    }
    // The constructor is private, which rules out std::make_unique here.
    return Out::ok(std::unique_ptr<Client>(new Client(std::move(state))));
}

Result Client::perform(const Request& request) {
    CURL* curl = state_->curl;
    Exchange x;
    x.curl = curl;
    x.rules = &state_->rules;
    x.request = &request;
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& line : request.header_lines) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.post_body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so the body must stay unchanged until the transfer ends.
        // The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.post_body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.post_body->size()));
    } else {
        // The handle remembers its last method; without this, a GET after a POST would not go back
        // to being a GET.
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const bool watched = rate_checked(*x.rules) || size_limited(*x.rules);
    // libcurl leaves progress calls off by default; they are turned on only when a rate or a
    // scaled limit has to be checked.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, watched ? 0L : 1L);
    if (watched) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &x);
    }
    x.started = x.window_start = std::chrono::steady_clock::now();
    CURLcode code = curl_easy_perform(curl);
    // The handle does not own the header list. Once it is freed, the handle must drop its pointer
    // to it, and also the one to errbuf, which disappears when this function returns.
    curl_slist_free_all(headers);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    Result result;
    // A stop asked for by read_body or on_piece surfaces as a write error but is a success. A
    // write error without either flag stays a failure.
    if (code == CURLE_WRITE_ERROR && (x.stopped_after_head || x.finished_early)) code = CURLE_OK;
    // Checked before the code is interpreted, since these aborts would otherwise look like plain
    // write or callback errors. Being too large outranks being too slow, and too_long is what
    // remains, so just one of the three is set in the failure.
    if (x.too_large || x.too_slow || x.too_long) {
        result.failure.kind = x.too_large ? ErrorKind::Answer : ErrorKind::Timeout;
        result.failure.too_large = x.too_large;
        result.failure.too_slow = !x.too_large && x.too_slow;
        result.failure.too_long = !x.too_large && !x.too_slow;
        result.failure.answered = x.head_done;
        result.failure.message = curl_easy_strerror(code);
        return result;
    }
    // Also catches a transfer that libcurl calls successful although no final head ever came.
    if (x.headless || (code == CURLE_OK && !x.head_done)) {
        // Whatever came, it was not an answer with a status.
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.failure.kind = ErrorKind::Answer;
        result.failure.message = status >= 300 && status < 400 ? "the answer is a redirect that was not followed"
                                                               : "the answer has no valid status line";
        return result;
    }
    if (code == CURLE_OK) {
        x.answer.body_read = !x.stopped_after_head;
        if (!x.answer.body_read) x.answer.body.clear();
        result.answer = std::move(x.answer);
        return result;
    }
    // Stays 0 when no TLS handshake was completed; kind_of takes a positive time as connected.
    curl_off_t appconnect = 0;
    curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &appconnect);
    result.failure.kind = kind_of(code, appconnect > 0, x.head_done);
    result.failure.answered = x.head_done;
    result.failure.message = curl_easy_strerror(code);
    const std::string detail = trim(errbuf);
    // The detail is filled in only when it says more than the general message.
    if (detail != result.failure.message) result.failure.detail = detail;
    return result;
}

}  // namespace pf::http
