// The updater's HTTPS GET, on the app's HTTPS layer: https only (redirects
// too), its own headers, a minimum average rate, optional overall time limits
// (fixed or scaled to the size) and a size cap, so that no host, however
// slowly it sends, keeps a transfer going for ever.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"

namespace pf::updates {

struct TransferLimits {
    long connect_timeout_s = 30;      // connecting and the TLS handshake
    // Every window of low_speed_time_s seconds, counted from the start, must
    // bring at least low_speed_bytes a second on average, else the transfer
    // fails: a host that drips a few bytes now and then cannot stretch it.
    long low_speed_bytes = 1;
    long low_speed_time_s = 60;
    std::uint64_t max_bytes = 0;      // body cap; 0: none
    long max_time_s = 0;              // the whole transfer; 0: none
    // The whole transfer within sized_time_base_s plus its size (announced,
    // else max_bytes) at sized_time_bytes_per_s; 0: no such limit.
    long sized_time_base_s = 0;
    long sized_time_bytes_per_s = 0;
};

struct HttpGet {
    std::string url;
    std::string accept;
    std::string user_agent;
    std::optional<std::string> ca_file;  // trusted instead of the system store
    TransferLimits limits;
    // Called for each piece of a 2xx body before the next is read: its length
    // and the announced size (Content-Length as a whole number, or none).
    std::function<void(std::size_t, std::optional<std::uint64_t>)> on_piece;
};

struct HttpAnswer {
    long status = 0;
    std::vector<std::uint8_t> body;  // read only for 2xx answers
};

// Fails on transport errors, the size cap, a stall, the time limits and an
// answer without a valid final status; a non-2xx status is an answer (its
// body unread).
Outcome<HttpAnswer> http_get(const HttpGet& request);

// "404 Not Found" and so on: the standard reason phrase.
std::string reason_phrase(long status);

}  // namespace pf::updates
