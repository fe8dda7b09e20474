/*
 * Unpacks a tar image held in memory into a new folder, walking it in 512-byte blocks: a header,
 * then data padded to a full block. unpack_tar checks a header's sum and size before it touches
 * the data, settles the name, runs it through safe_relative and then makes the folder or file. A
 * long name read from one record waits in long_name for the next file or folder. Entries of other
 * kinds, such as links, fail the whole run. A failure leaves what was already written, and a retry
 * into the same folder is refused until that is removed.
 */
#include "updates/archive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf::updates {
namespace {

constexpr std::size_t kBlock = 512;

// Reads a number field padded with spaces or NULs: "0000644" gives 420 and a blank field 0. Other
// bytes give nullopt, which also refuses sizes in the binary GNU form.
std::optional<std::uint64_t> octal(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    std::size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == 0)) ++i;
    bool any = false;
    for (; i < n && p[i] >= '0' && p[i] <= '7'; ++i) {
        // Above this bound, times 8 would lose the top bits. Below it the product ends in three
        // zero bits, so adding a digit of at most 7 cannot overflow.
        if (v > (UINT64_MAX >> 3)) return std::nullopt;
        v = v * 8 + (p[i] - '0');
        any = true;
    }
    for (; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) return std::nullopt;
    if (!any) return 0;
    return v;
}

// A field that fills its whole width has no closing NUL, so the width bounds the scan.
std::string field(const std::uint8_t* p, std::size_t n) {
    std::size_t len = 0;
    while (len < n && p[len]) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

bool checksum_ok(const std::uint8_t* h) {
    auto stored = octal(h + 148, 8);
    if (!stored) return false;
    std::uint64_t sum = 0;
    // The sum is defined with its own eight bytes read as spaces, since it was taken before they
    // were filled in.
    for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : h[i];
    return sum == *stored;
}

// Splits a member name into safe parts; none when it is absolute or climbs.
std::optional<std::filesystem::path> safe_relative(const std::string& name) {
    if (name.empty() || name[0] == '/') return std::nullopt;
    std::filesystem::path out;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Refused even where the path would stay inside, as in "a/../b".
        if (part == "..") return std::nullopt;
        // Empty and "." parts vanish, so "./bin//app" becomes bin/app.
        if (!part.empty() && part != ".") out /= part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A name such as "./" means dest itself: unpack_tar skips it as a folder and refuses it as a
    // file.
    if (out.empty()) return std::filesystem::path();
    return out;
}

// The "path" record of a pax extended header, if any.
std::optional<std::string> pax_path(const std::uint8_t* p, std::size_t n) {
    std::string text(reinterpret_cast<const char*>(p), n);
    std::size_t at = 0;
    std::optional<std::string> path;
    while (at < text.size()) {
        std::size_t space = text.find(' ', at);
        if (space == std::string::npos) break;
        std::size_t len = 0;
        for (std::size_t i = at; i < space; ++i) {
            // A malformed length ends the scan but keeps a path already found.
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return path;
            len = len * 10 + (text[i] - '0');
        }
        if (len == 0 || at + len > text.size()) break;
        // The length counts its own digits, the space and the line feed. For "12 path=a/b" plus
        // line feed the space is at 2, so 12 - 2 - 2 = 8 characters remain: "path=a/b".
        std::string record = text.substr(space + 1, at + len - space - 2);  // without the final line feed
        std::size_t eq = record.find('=');
        if (eq != std::string::npos && record.substr(0, eq) == "path") path = record.substr(eq + 1);
        at += len;
    }
    return path;
}

Outcome<void> write_file(const std::filesystem::path& path, const std::uint8_t* data, std::uint64_t size,
                         mode_t mode) {
    // O_EXCL makes a second member of the same name fail instead of overwriting the first. The
    // file stays private to its owner until its content is complete.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Outcome<void>::fail(path.string() + ": " + std::strerror(errno));
    std::uint64_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes is reported as an I/O error, or the loop could spin for ever.
        if (n <= 0) {
            // The message is built before close, which may change errno.
            std::string err = path.string() + ": " + std::strerror(n < 0 ? errno : EIO);
            ::close(fd);
            return Outcome<void>::fail(err);
        }
        done += static_cast<std::uint64_t>(n);
    }
    // fchmod sets the mode without the umask cutting it, and fsync brings out disk errors while
    // they can still be reported.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        std::string err = path.string() + ": " + std::strerror(errno);
        ::close(fd);
        return Outcome<void>::fail(err);
    }
    if (::close(fd) != 0) return Outcome<void>::fail(path.string() + ": " + std::strerror(errno));
    return Outcome<void>::ok();
}

}  // namespace

Outcome<void> unpack_tar(const std::vector<std::uint8_t>& archive, const std::filesystem::path& dest) {
    // A plain mkdir, so an existing folder or a missing parent is a failure.
    if (::mkdir(dest.c_str(), 0755) != 0) return Outcome<void>::fail(dest.string() + ": " + std::strerror(errno));
    std::size_t at = 0;
    std::optional<std::string> long_name;
    bool ended = false;
    std::size_t members = 0;
    while (at + kBlock <= archive.size()) {
        const std::uint8_t* h = archive.data() + at;
        // The end block has to be caught before the checksum test, which it would fail: it stores
        // 0, but its sum is eight spaces, 8 x 32 = 256.
        bool zero = true;
        for (std::size_t i = 0; i < kBlock && zero; ++i) zero = h[i] == 0;
        if (zero) {
            ended = true;
            break;
        }
        if (!checksum_ok(h)) return Outcome<void>::fail("the update archive is damaged (bad header checksum)");
        auto size = octal(h + 124, 12);
        if (!size) return Outcome<void>::fail("the update archive is damaged (bad size)");
        const std::size_t data_at = at + kBlock;
        // Compared by subtraction so that a huge size cannot wrap round; the loop condition keeps
        // data_at within the archive.
        if (*size > archive.size() - data_at) return Outcome<void>::fail("the update archive is cut short");
        const std::uint8_t* data = archive.data() + data_at;
        // Rounds up to whole blocks: 513 gives 1024, 512 stays 512 and 0 stays 0.
        const std::uint64_t padded = (*size + kBlock - 1) / kBlock * kBlock;
        const char type = static_cast<char>(h[156]);
        // The last member's padding may be missing; the position then stops at the archive's end.
        at = data_at + static_cast<std::size_t>(std::min<std::uint64_t>(padded, archive.size() - data_at));

        if (type == 'L') {  // GNU long name for the next member
            long_name = field(data, static_cast<std::size_t>(*size));
            continue;
        }
        if (type == 'x') {  // pax header for the next member
            if (auto p = pax_path(data, static_cast<std::size_t>(*size))) long_name = *p;
            continue;
        }
        if (type == 'g') continue;  // pax global header: nothing we use

        std::string name;
        if (long_name) {
            name = *long_name;
            // Cleared once used, or it would name the following members too.
            long_name.reset();
        } else {
            name = field(h, 100);
            const std::string prefix = field(h + 345, 155);
            if (std::memcmp(h + 257, "ustar", 5) == 0 && !prefix.empty()) name = prefix + "/" + name;
        }
        auto rel = safe_relative(name);
        if (!rel) return Outcome<void>::fail("the update archive holds an unsafe name: " + name);
        auto mode = octal(h + 100, 8);
        if (!mode) return Outcome<void>::fail("the update archive is damaged (bad mode)");
        // Drops set-user-ID, set-group-ID, sticky and the write bits of group and others: 04777
        // becomes 0755, 0664 becomes 0644.
        const mode_t perms = static_cast<mode_t>(*mode & 0755);
        const std::filesystem::path target = dest / *rel;

        if (type == '5') {
            if (rel->empty()) continue;
            std::error_code ec;
            std::filesystem::create_directories(target, ec);
            if (ec) return Outcome<void>::fail(target.string() + ": " + ec.message());
            // The owner keeps full access so that later members can be written inside: 0500
            // becomes 0700.
            if (::chmod(target.c_str(), perms | 0700) != 0)
                return Outcome<void>::fail(target.string() + ": " + std::strerror(errno));
            ++members;
        } else if (type == '0' || type == '\0' || type == '7') {
            if (rel->empty()) return Outcome<void>::fail("the update archive holds a file without a name");
            std::error_code ec;
            // A file may come without an earlier entry for its folder.
            std::filesystem::create_directories(target.parent_path(), ec);
            if (ec) return Outcome<void>::fail(target.string() + ": " + ec.message());
            if (auto written = write_file(target, data, *size, perms); !written.is_ok()) return written;
            ++members;
        } else {
            return Outcome<void>::fail("the update archive holds an entry that is not a file or folder: " + name);
        }
    }
    // A missing end block is accepted when the last member ends exactly at the last byte; a
    // leftover shorter than a block is a cut header.
    if (!ended && at != archive.size()) return Outcome<void>::fail("the update archive is cut short");
    if (members == 0) return Outcome<void>::fail("the update archive is empty");
    return Outcome<void>::ok();
}

}  // namespace pf::updates
