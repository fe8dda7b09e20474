#include "base/lifecycle_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>

namespace pf {
namespace {
// Past this size the file is deleted before the next line, so it stays small.
constexpr off_t kMaxLogBytes = 65536;
std::atomic<const std::string*> g_folder{nullptr};

long long unix_seconds() {
    using namespace std::chrono;
    auto since = system_clock::now().time_since_epoch();
    if (since.count() < 0) return 0;  // a clock before 1970
    return duration_cast<seconds>(since).count();
}
}  // namespace

void set_log_folder(const std::string& folder) {
    const std::string* expected = nullptr;
    auto* copy = new std::string(folder);  // set once, lives for the process
    if (!g_folder.compare_exchange_strong(expected, copy)) delete copy;
}

std::optional<std::string> log_folder() {
    const std::string* f = g_folder.load();
    if (!f) return std::nullopt;
    return *f;
}

void lifecycle_log_to(const std::string& folder, const std::string& message) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // failures show up at open
    const std::string path = folder + "/lifecycle.log";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxLogBytes) ::unlink(path.c_str());
    const long long seconds = unix_seconds();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string line = std::to_string(seconds) + " pid=" + std::to_string(::getpid()) + " " +
                       message + "\n";
    // One write per line: appending writers never split each other's lines.
    ssize_t n = ::write(fd, line.data(), line.size());
    (void)n;
    ::close(fd);
}

void lifecycle_log(const std::string& message) {
    const std::string* f = g_folder.load();
    if (!f) return;
    lifecycle_log_to(*f, message);
}

}  // namespace pf
