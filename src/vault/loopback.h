// The small HTTP/1.1 server on 127.0.0.1 that the service's pages in the
// system browser come back to (sign-in on "/callback", adding a store on
// "/added"). Each user binds its own listener, reads the connections side by
// side and closes it when its wait ends.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/outcome.h"

namespace pf::vault::loopback {

// Nothing beyond this many bytes of a request is ever read.
inline constexpr std::size_t kHeadLimit = 8192;

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// --- Reading a request -----------------------------------------------------

// The first line of a request head (lossy UTF-8, without its CR LF).
std::string request_line_of(std::string_view head);

// Words of a text split at runs of Unicode white space.
std::vector<std::string> split_white_space(std::string_view text);

// application/x-www-form-urlencoded parsing (WHATWG): pairs in order,
// duplicates kept.
QueryPairs parse_form(std::string_view query);

// The decoded query of a GET of exactly `path`; none for anything else.
std::optional<QueryPairs> return_query(std::string_view request_line, std::string_view path);

// The value of the first pair named `key`.
std::optional<std::string> query_param(const QueryPairs& pairs, std::string_view key);

// The first "state" equals `state`, and the first "iss", when present,
// equals `issuer`.
bool return_checked(const QueryPairs& pairs, std::string_view state, std::string_view issuer);

// --- Answering -------------------------------------------------------------

inline constexpr std::string_view kOk = "200 OK";
inline constexpr std::string_view kNotFound = "404 Not Found";

// The pages' paragraphs: all went well / the app tells the user what next.
inline constexpr const char* kPageBackText = "You can close this tab and go back to Pennyfold.";
inline constexpr const char* kPageNextText = "You can close this tab. Pennyfold shows what to do next.";

// One whole response: status line, the fixed security headers, body.
std::string response_text(std::string_view status, std::string_view body);

// The HTML page the browser shows; heading and paragraph are inserted as
// they are (callers pass fixed texts or a checked store handle).
std::string loopback_page(std::string_view heading, std::string_view paragraph);

std::string_view page_css();
std::string_view logo_png();
const std::string& logo_base64();  // computed once, kept for the process

// --- The listener ----------------------------------------------------------

// What a request gets, judged by its request line (the whole head beside it):
// the page to send with "200 OK", which ends the serving, or none for
// "404 Not Found" and the next connection.
using Judge = std::function<std::optional<std::string>(const std::string& request_line, const std::string& head)>;

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Binds 127.0.0.1 at a port the system picks; fails with "failed: " and
    // the system's text.
    static Outcome<std::shared_ptr<Listener>> bind(std::chrono::milliseconds head_limit);

    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t port() const { return port_; }

    // Serves connections on the shared runtime, reading them side by side
    // (each within the head limit) and judging one request at a time. Once a
    // request is given a page, no other is judged; after that page has been
    // written the port is closed and `returned` runs once (on a runtime
    // thread). `judge` runs under the listener's lock and must not call close().
    void serve(Judge judge, std::function<void()> returned);

    // Closes the port and drops any connection being read; at once, from any
    // thread, any number of times. A callback already under way may still
    // finish, so callbacks keep what they use alive themselves.
    void close();

    struct State;  // the sockets, behind one lock

private:
    explicit Listener(std::shared_ptr<State> state, std::uint16_t port);
    std::shared_ptr<State> state_;
    std::uint16_t port_;
};

using ListenerPtr = std::shared_ptr<Listener>;

}  // namespace pf::vault::loopback
