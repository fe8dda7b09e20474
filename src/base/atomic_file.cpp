#include "base/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {
namespace {

std::string system_text(int error) { return std::strerror(error); }

// Whole buffer or an errno.
int write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The temporary files this process is writing right now.
std::mutex g_writing_mutex;
std::set<std::string> g_writing;

bool is_temp_suffix(std::string_view rest) {
    // what mkostemp puts in place of XXXXXX
    if (rest.size() != 6) return false;
    for (unsigned char c : rest)
        if (!std::isalnum(c)) return false;
    return true;
}

// Temporary files of `prefix` that a write killed before its rename left
// behind: they would stay for ever. Only plain files of exactly that name
// form, and none that this process is writing; failures are no reason not
// to write.
void remove_leftovers(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !is_temp_suffix(std::string_view(name).substr(prefix.size()))) continue;
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
        if (g_writing.count(it->path().string())) continue;
        ::unlink(it->path().c_str());
    }
}

}  // namespace

Outcome<void> write_file_atomically(const std::string& path, std::string_view content, mode_t mode) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    {
        // Clearing and creating under one lock: a write of the same file on
        // another thread never loses its temporary file to this clean-up.
        std::lock_guard<std::mutex> g(g_writing_mutex);
        remove_leftovers(folder, prefix);
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return Outcome<void>::fail(system_text(errno));
        g_writing.insert(name.data());
    }
    const std::string temp(name.data());
    struct Written {
        const std::string& temp;
        ~Written() {
            std::lock_guard<std::mutex> g(g_writing_mutex);
            g_writing.erase(temp);
        }
    } written{temp};
    auto give_up = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Outcome<void>::fail(system_text(error));
    };
    if (::fchmod(fd, mode) != 0) return give_up(errno);
    if (int error = write_all(fd, content)) return give_up(error);
    if (::fsync(fd) != 0) return give_up(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Outcome<void>::fail(system_text(error));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Outcome<void>::fail(system_text(error));
    }
    // The rename itself lasts only once the folder is on the disk; the file is
    // already whole, so a failure here is no reason to report a failed write.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Outcome<void>::ok();
}

}  // namespace pf
