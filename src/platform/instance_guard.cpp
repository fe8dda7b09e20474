// Single-instance guard: a file lock says who runs first; the first copy
// listens on a Unix socket beside it, and a later copy connects and asks it
// to show itself ("show\n", or "show <launch token>\n" when its launcher
// gave it one). No session bus is needed.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>
#include <thread>

#include "platform/main_dispatch.h"
#include "platform/platform.h"

namespace pf::platform {
namespace {

constexpr const char kAsk[] = "show\n";
constexpr const char kAskWithToken[] = "show ";
constexpr const char kAck[] = "ok\n";
// Longer than any launcher's startup id or activation token.
constexpr size_t kMaxToken = 400;
// Names the lock's descriptor that an image of this app held across its exec.
constexpr const char kHeldLock[] = "PENNYFOLD_INSTANCE_LOCK_FD";

// The first copy's lock descriptor, for keep_instance_lock_across_exec.
std::atomic<int> primary_lock_fd{-1};

std::string safe_name(const std::string& identifier) {
    std::string out;
    for (char c : identifier) out += (c == '/' || c == '\0') ? '_' : c;
    return out.empty() ? std::string("app") : out;
}

// A folder only this user can enter, or "" when none can be had.
std::string lock_folder(const std::string& identifier) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        return runtime;
    std::string dir = "/tmp/" + safe_name(identifier) + "-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return "";
    return dir;
}

bool fill_address(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool peer_is_us(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Reads until the text ends in a newline, the peer closes, or the wait ends.
std::string read_line(int fd, int timeout_ms) {
    std::string got;
    char buf[128];
    while (got.size() < kMaxToken + 16) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) break;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
        if (got.back() == '\n') break;
    }
    return got;
}

// A token as launchers make them: printable ASCII, no spaces. Anything else
// is dropped, and the start is shown without it.
bool fair_token(const std::string& token) {
    if (token.empty() || token.size() > kMaxToken) return false;
    for (char c : token)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// The launch token of an ask, "" for none; nullopt when it is no ask.
std::optional<std::string> read_ask(const std::string& line) {
    if (line == kAsk) return std::string();
    const size_t head = sizeof kAskWithToken - 1;
    if (line.size() <= head + 1 || line.compare(0, head, kAskWithToken) != 0 || line.back() != '\n')
        return std::nullopt;
    std::string token = line.substr(head, line.size() - head - 1);
    return fair_token(token) ? token : std::string();
}

// What the listening thread, the main thread and the guard share.
struct Shared {
    std::mutex mutex;
    std::function<void(const std::string&)> handler;
    std::vector<std::string> waiting;  // hand-overs that came before the handler
    bool closed = false;
};

void deliver(const std::shared_ptr<Shared>& shared, std::string token) {
    detail::post_to_main([shared, token = std::move(token)] {
        std::function<void(const std::string&)> handler;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->closed) return;
            if (!shared->handler) {
                shared->waiting.push_back(token);
                return;
            }
            handler = shared->handler;
        }
        handler(token);
    });
}

class Guard final : public InstanceGuard {
public:
    Guard(bool primary, bool handed_over) : primary_(primary), handed_over_(handed_over) {}

    ~Guard() override {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->closed = true;
        }
        if (listener_.joinable()) {
            char c = 'x';
            (void)!write(wake_[1], &c, 1);
            listener_.join();
        }
        if (listen_fd_ >= 0) {
            close(listen_fd_);
            unlink(socket_path_.c_str());
        }
        for (int fd : wake_)
            if (fd >= 0) close(fd);
        if (lock_fd_ >= 0) {
            int mine = lock_fd_;
            primary_lock_fd.compare_exchange_strong(mine, -1);
            close(lock_fd_);
        }
    }

    bool is_primary() const override { return primary_; }
    bool handed_over() const override { return handed_over_; }

    void set_on_second_start(std::function<void(const std::string&)> handler) override {
        std::vector<std::string> waiting;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->handler = std::move(handler);
            waiting.swap(shared_->waiting);
        }
        for (auto& token : waiting) deliver(shared_, std::move(token));
    }

    // Primary only: listen on the socket.
    void listen_on(int lock_fd, const std::string& socket_path) {
        lock_fd_ = lock_fd;
        primary_lock_fd = lock_fd;
        socket_path_ = socket_path;
        sockaddr_un addr{};
        if (!fill_address(socket_path, addr)) return;
        unlink(socket_path.c_str());  // a stale socket of a copy that ended; we hold the lock
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
            pipe2(wake_, O_CLOEXEC) != 0) {
            close(fd);
            return;
        }
        chmod(socket_path.c_str(), 0600);
        listen_fd_ = fd;
        listener_ = std::thread([this, shared = shared_] { serve(shared); });
    }

private:
    void serve(const std::shared_ptr<Shared>& shared) {
        for (;;) {
            pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            int peer = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            std::optional<std::string> token;
            if (peer_is_us(peer)) token = read_ask(read_line(peer, 2000));
            if (token) {
                (void)!write(peer, kAck, sizeof kAck - 1);
                deliver(shared, std::move(*token));
            }
            close(peer);
        }
    }

    bool primary_;
    bool handed_over_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    std::string socket_path_;
    std::thread listener_;
};

// nullopt: the running copy could not be reached; else whether it took the ask.
std::optional<bool> ask_once(const sockaddr_un& addr, const std::string& ask) {
    // The running copy may hold the lock a moment before it listens.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
            bool ok = peer_is_us(fd) && write(fd, ask.data(), ask.size()) == static_cast<ssize_t>(ask.size()) &&
                      read_line(fd, 5000) == kAck;
            close(fd);
            return ok;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

bool ask_running_copy(const std::string& socket_path, const std::string& launch_token) {
    sockaddr_un addr{};
    if (!fill_address(socket_path, addr)) return false;
    if (fair_token(launch_token)) {
        auto took = ask_once(addr, kAskWithToken + launch_token + "\n");
        if (!took) return false;
        if (*took) return true;
        // a running copy older than launch tokens: shown without one
    }
    return ask_once(addr, kAsk).value_or(false);
}

// The lock the image before an exec held for us (keep_instance_lock_across_exec),
// once it is checked to be this lock file's and locked by us; else -1. The
// variable goes either way, so that nothing started from here inherits it.
int held_lock(const std::string& lock_path) {
    const char* named = std::getenv(kHeldLock);
    if (!named) return -1;
    std::string text = named;
    ::unsetenv(kHeldLock);
    char* end = nullptr;
    errno = 0;
    long fd = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || fd < 0 || fd > INT_MAX) return -1;
    struct stat held{}, file{};
    if (fstat(static_cast<int>(fd), &held) != 0 || stat(lock_path.c_str(), &file) != 0 ||
        held.st_dev != file.st_dev || held.st_ino != file.st_ino)
        return -1;
    if (fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0 || flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) != 0)
        return -1;
    return static_cast<int>(fd);
}

}  // namespace

void keep_instance_lock_across_exec(bool keep) {
    int fd = primary_lock_fd.load();
    if (fd < 0) return;
    if (keep && fcntl(fd, F_SETFD, 0) == 0) {
        ::setenv(kHeldLock, std::to_string(fd).c_str(), 1);
    } else {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::unsetenv(kHeldLock);
    }
}

std::unique_ptr<InstanceGuard> acquire_instance_guard_in(const std::string& folder, const std::string& identifier,
                                                         const std::string& launch_token) {
    // Without a private folder there is no lock to take: run as the only copy.
    if (folder.empty()) return std::make_unique<Guard>(true, false);
    std::string base = folder + "/" + safe_name(identifier);
    std::string lock_path = base + ".lock", socket_path = base + ".sock";
    // started again in place by the first copy: its lock is ours already
    if (int held = held_lock(lock_path); held >= 0) {
        auto guard = std::make_unique<Guard>(true, false);
        guard->listen_on(held, socket_path);
        return guard;
    }
    int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) return std::make_unique<Guard>(true, false);
    if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
        auto guard = std::make_unique<Guard>(true, false);
        guard->listen_on(lock_fd, socket_path);
        return guard;
    }
    int error = errno;
    close(lock_fd);
    if (error != EWOULDBLOCK) return std::make_unique<Guard>(true, false);
    return std::make_unique<Guard>(false, ask_running_copy(socket_path, launch_token));
}

std::unique_ptr<InstanceGuard> acquire_instance_guard(const std::string& identifier) {
    // The launcher's token for this start: X11's startup id, else Wayland's
    // activation token.
    std::string token;
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        if (const char* value = std::getenv(name); value && *value) {
            token = value;
            break;
        }
    return acquire_instance_guard_in(lock_folder(identifier), identifier, token);
}

}  // namespace pf::platform
