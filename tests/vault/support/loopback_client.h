// A raw TCP client for the loopback listener's tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pf::vault::testing {

class RawClient {
public:
    // Connects to 127.0.0.1:port; connected() tells whether that worked.
    explicit RawClient(std::uint16_t port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void send(const std::string& bytes);
    void close_sending();
    // Everything until the peer closes (empty when it closes at once).
    std::string read_all();

private:
    int fd_ = -1;
};

// Sends one request and reads the whole answer; none when nothing listens.
std::optional<std::string> http_exchange(std::uint16_t port, const std::string& request);

// A GET with the usual head around it.
std::string get_request(const std::string& target);

// Status line and body of a raw answer.
std::string status_line(const std::string& response);
std::string body_of(const std::string& response);

}  // namespace pf::vault::testing
