/*
 * Speaks to a loopback port byte by byte, so a test can send requests that an HTTP library would
 * not produce. A client connects on construction, then sends, may close its sending side, and
 * reads until the peer closes. A descriptor of -1 marks a failed connection and turns the later
 * calls into no-ops.
 */
#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pf::vault::testing {

RawClient::RawClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient() {
    if (fd_ >= 0) ::close(fd_);
}

void RawClient::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; a SIGPIPE would end the test
        // program. The call may take fewer bytes than offered, hence the loop.
        const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void RawClient::close_sending() {
    // The peer sees the end of the input, while its answer can still be read.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

std::string RawClient::read_all() {
    std::string out;
    char buf[4096];
    while (fd_ >= 0) {
        const auto n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::optional<std::string> http_exchange(std::uint16_t port, const std::string& request) {
    RawClient c(port);
    if (!c.connected()) return std::nullopt;
    c.send(request);
    return c.read_all();
}

std::string get_request(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

std::string status_line(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

std::string body_of(const std::string& response) {
    const auto end = response.find("\r\n\r\n");
    // The 4 skips the blank line's own bytes.
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

}  // namespace pf::vault::testing
