// One HTTPS exchange over libcurl, for every caller of the app: each caller
// states its own rules (time limits, a body cap, a minimum rate, redirects,
// trust store) and gets the head, the body and, on failure, what went wrong.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"

namespace pf::http {

// What a failed exchange was doing when it failed.
enum class ErrorKind { Timeout, Connect, Request, Answer, Other };

// Rules that hold for every exchange of one client.
struct ClientRules {
    std::string user_agent;
    std::string ca_file;          // trusted instead of the system store; "": the system's
    long connect_timeout_ms = 0;  // connecting and the TLS handshake; 0: the library's
    long total_timeout_ms = 0;    // the whole exchange; 0: none
    // Every window of low_speed_window_s seconds, counted from the start, must
    // bring at least low_speed_bytes a second on average, else the exchange
    // fails: a host that drips a few bytes now and then cannot stretch it.
    long low_speed_bytes = 0;     // 0: no rate check
    long low_speed_window_s = 0;
    // A limit on the whole exchange that grows with the answer: the base plus
    // its size at this rate, the size being the announced one once the head
    // is in (before that, or without one, the request's body cap; neither:
    // no limit). Keeps a large answer possible without letting a host just
    // above the minimum rate hold the exchange for hours.
    long sized_limit_base_ms = 0;
    long sized_limit_bytes_per_s = 0;  // 0: no such limit
    long max_redirects = 0;       // https redirects followed; 0: none
    bool fresh_connection = false;  // never reuse or keep a connection
};

// The head of the answer being read.
struct Head {
    long status = 0;
    std::string content_type;  // when plain visible ASCII (and tabs), else ""
    std::optional<std::uint64_t> announced;  // Content-Length as a whole number
};

struct Request {
    std::string url;
    std::optional<std::string> post_body;  // none: GET
    std::vector<std::string> header_lines;  // "Name: value"; "Name:" drops a default
    std::uint64_t max_body_bytes = 0;       // 0: none
    // Decides from the final head whether the body is read; no: the exchange
    // ends once the head has arrived. Unset: always read.
    std::function<bool(const Head&)> read_body;
    // Takes the body piece by piece; answering true ends the exchange there,
    // as a complete answer. Unset: nothing but the kept body.
    std::function<bool(const Head&, std::string_view)> on_piece;
    bool keep_body = true;
};

struct Answer {
    Head head;
    std::string body;        // kept pieces; empty when not read
    bool body_read = false;  // false: stopped after the head
};

struct Failure {
    ErrorKind kind = ErrorKind::Other;
    bool too_large = false;  // the body cap was reached
    bool too_slow = false;   // the minimum rate was not kept
    bool too_long = false;   // the limit scaled to the answer's size ran out
    bool answered = false;   // the answer's head had arrived
    std::string message;     // the library's one-line text
    std::string detail;      // its longer account, when it has one
};

struct Result {
    std::optional<Answer> answer;  // set on success
    Failure failure;               // meaningful when answer is unset
    bool ok() const { return answer.has_value(); }
};

class Client {
public:
    // A client with these rules, or why none could be set up.
    static Outcome<std::unique_ptr<Client>> open(const ClientRules& rules);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Result perform(const Request& request);

private:
    struct State;
    explicit Client(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace pf::http
