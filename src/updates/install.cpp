#include "updates/install.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "updates/archive.h"
#include "updates/minisign.h"
#include "base/semver.h"

namespace pf::updates {
namespace fs = std::filesystem;

namespace {

std::string sys_error(const fs::path& p) { return p.string() + ": " + std::strerror(errno); }

// Unpacking folders left by installs that were killed: ".incoming-<version>-
// <pid>" of a process that no longer runs (or of this one) is removed. One of
// a running install is left to it.
void clear_stale_incoming(const fs::path& versions) {
    std::error_code ec;
    for (fs::directory_iterator it(versions, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(".incoming-", 0) != 0) continue;
        const std::size_t dash = name.rfind('-');
        const std::string digits = name.substr(dash + 1);
        char* stop = nullptr;
        const long pid = std::strtol(digits.c_str(), &stop, 10);
        const bool running = !digits.empty() && *stop == '\0' && pid > 0 && pid != ::getpid() &&
                             (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (running) continue;
        std::error_code remove_ec;
        fs::remove_all(it->path(), remove_ec);
    }
}

}  // namespace

Outcome<std::string> ArchiveInstaller::install(const ReadyUpdate& ready) {
    using Out = Outcome<std::string>;
    const FoundUpdate& u = ready.update;
    const Outcome<void> signed_ok = check_update_signature(u.settings.pubkey, u.signature, ready.bytes,
                                                           u.settings.require_signed_version, u.version);
    if (!signed_ok.is_ok()) return Out::fail(signed_ok.error());
    // The version names the folder: only the strict semantic form, whose
    // characters cannot leave the folder. Versions compare without their
    // leading "v", so "v0.3.0" is 0.3.0 and installs as such.
    const std::string version(without_v(u.version));
    if (!parse_semver(version)) return Out::fail("the update's version cannot name a folder: " + u.version);

    const fs::path versions = root_ / "versions";
    std::error_code ec;
    fs::create_directories(versions, ec);
    if (ec) return Out::fail(versions.string() + ": " + ec.message());

    const fs::path final_dir = versions / version;
    const fs::path incoming = versions / (".incoming-" + version + "-" + std::to_string(::getpid()));
    clear_stale_incoming(versions);
    Outcome<void> unpacked = unpack_tar(ready.bytes, incoming);
    if (unpacked.is_ok()) {
        struct stat st {};
        const fs::path program = incoming / kProgram;
        if (::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR))
            unpacked = Outcome<void>::fail(std::string("the update holds no program at ") + kProgram);
    }
    if (!unpacked.is_ok()) {
        fs::remove_all(incoming, ec);
        return Out::fail(unpacked.error());
    }

    const fs::path current = root_ / "current";
    // A folder of the same version left by an earlier attempt is replaced,
    // unless it is the one running.
    std::error_code target_ec;
    const fs::path running = fs::read_symlink(current, target_ec);
    if (fs::exists(fs::symlink_status(final_dir))) {
        if (!target_ec && (running == fs::path("versions") / version || running == final_dir)) {
            fs::remove_all(incoming, ec);
            return Out::fail("version " + version + " is already installed");
        }
        fs::remove_all(final_dir, ec);
        if (ec) {
            fs::remove_all(incoming, ec);
            return Out::fail(final_dir.string() + ": " + ec.message());
        }
    }
    if (::rename(incoming.c_str(), final_dir.c_str()) != 0) {
        const std::string err = sys_error(final_dir);
        fs::remove_all(incoming, ec);
        return Out::fail(err);
    }

    // Switch the link in one step: a new link beside it renamed over it.
    const fs::path next = root_ / ("current.next-" + std::to_string(::getpid()));
    ::unlink(next.c_str());
    const fs::path link_target = fs::path("versions") / version;
    // A refused switch leaves nothing of this install behind.
    if (::symlink(link_target.c_str(), next.c_str()) != 0) {
        const std::string err = sys_error(next);
        fs::remove_all(final_dir, ec);
        return Out::fail(err);
    }
    if (::rename(next.c_str(), current.c_str()) != 0) {
        const std::string err = sys_error(current);
        ::unlink(next.c_str());
        fs::remove_all(final_dir, ec);
        return Out::fail(err);
    }
    return Out::ok((current / kProgram).string());
}

Outcome<void> ArchiveInstaller::restart(const std::string& program) {
    return Outcome<void>::fail(exec_program(program));
}

fs::path default_install_root(const std::string& identifier) {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        base = fs::path(home) / ".local" / "share";
    }
    return base / identifier / "app";
}

std::optional<std::string> newer_installed_program(const fs::path& root, const std::string& running_version) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(root / "current", ec);
    if (ec || target.parent_path() != fs::path("versions")) return std::nullopt;
    auto installed = parse_semver(target.filename().string());
    auto running = parse_semver_loose(running_version);
    if (!installed || !running || compare_semver(*installed, *running) <= 0) return std::nullopt;
    const fs::path program = root / "current" / ArchiveInstaller::kProgram;
    if (::access(program.c_str(), X_OK) != 0) return std::nullopt;
    return program.string();
}

std::string exec_program(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The new program starts with a clean signal state: handlers are reset by
    // exec itself, but a blocked mask (worker threads often block signals) and
    // ignored signals would be inherited.
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (sig == SIGKILL || sig == SIGSTOP || ::sigaction(sig, nullptr, &current) != 0) continue;
        if (current.sa_handler == SIG_IGN) ::signal(sig, SIG_DFL);
    }
    // Everything above stderr closes at exec.
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < 65536; ++fd) {
            int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    ::execv(program.c_str(), argv.data());
    return program + ": " + std::strerror(errno);
}

}  // namespace pf::updates
