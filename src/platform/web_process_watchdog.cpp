#include "platform/web_process_watchdog.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pf::platform {
namespace detail {

namespace {

// The next space-separated field of a stat line, moving `rest` past it.
std::string_view next_field(std::string_view& rest) {
    std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    std::size_t end = rest.find(' ');
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::optional<ProcStat> parse_proc_stat(std::string_view line) {
    // The name may itself hold spaces and parentheses: it ends at the last ')'.
    std::size_t open = line.find('(');
    std::size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    ProcStat stat;
    stat.name = line.substr(open + 1, close - open - 1);
    std::string_view rest = line.substr(close + 1);
    // After the name: state, ppid, group, session, then fifteen more fields
    // up to the start time.
    next_field(rest);
    std::optional<std::uint64_t> ppid = decimal(next_field(rest));
    std::optional<std::uint64_t> group = decimal(next_field(rest));
    std::optional<std::uint64_t> session = decimal(next_field(rest));
    for (int i = 0; i < 15; ++i) next_field(rest);
    std::optional<std::uint64_t> start = decimal(next_field(rest));
    if (!ppid || !group || !session || !start) return std::nullopt;
    stat.ppid = static_cast<pid_t>(*ppid);
    stat.group = static_cast<pid_t>(*group);
    stat.session = static_cast<pid_t>(*session);
    stat.start_time = *start;
    return stat;
}

bool is_web_process_name(std::string_view name) {
    return name == "WebKitWebProces" || name == "WebKitWebProcess";
}

bool still_noted_process(const NotedProcess& noted, const ProcStat& now) {
    return noted.start_time == now.start_time && is_web_process_name(now.name);
}

int next_wait_ms(int& looks_left, bool blind) {
    if (looks_left > 0) {
        --looks_left;
        return kLookMs;
    }
    return blind ? kLookMs : kRestMs;
}

bool orphaned_with_watcher(const ProcStat& now, const ShellMark& shell, pid_t new_parent) {
    return is_web_process_name(now.name) && now.ppid == new_parent && now.group == shell.group &&
           now.session == shell.session && now.start_time >= shell.start_time;
}

}  // namespace detail

namespace {

// Everything below runs in the forked watcher of a process that may hold
// other threads: only async-signal-safe calls, no allocation.

constexpr int kMostNoted = 64;
constexpr int kDeathSignal = SIGTERM;

struct Noted {
    detail::NotedProcess list[kMostNoted];
    int count = 0;
};

// "/proc/<pid>/stat" into `out`.
void stat_path(pid_t pid, char (&out)[32]) {
    char digits[16];
    int n = 0;
    auto value = static_cast<unsigned long>(pid);
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 15);
    int at = 0;
    for (char c : std::string_view("/proc/")) out[at++] = c;
    while (n) out[at++] = digits[--n];
    for (char c : std::string_view("/stat")) out[at++] = c;
    out[at] = '\0';
}

// Reads one process's stat line into `buffer`; the view lives as long as it.
std::optional<detail::ProcStat> read_stat(pid_t pid, char (&buffer)[1024]) {
    char path[32];
    stat_path(pid, path);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got <= 0) return std::nullopt;
    return detail::parse_proc_stat(std::string_view(buffer, static_cast<std::size_t>(got)));
}

std::optional<pid_t> pid_name(const char* name) {
    std::uint64_t v = 0;
    if (!*name) return std::nullopt;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || v > 100000000) return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    return static_cast<pid_t>(v);
}

// Adds the processes `wanted` takes to the noted ones, and drops noted ones
// that have ended. Nothing still running is dropped: while the shell dies its
// threads end one by one, and a web process may already have passed to a new
// parent while the watcher still counts as the shell's child.
template <class Wanted>
void note_processes(Noted& noted, Wanted wanted) {
    char line[1024];
    Noted kept;
    for (int i = 0; i < noted.count; ++i) {
        std::optional<detail::ProcStat> stat = read_stat(noted.list[i].pid, line);
        if (stat && detail::still_noted_process(noted.list[i], *stat)) kept.list[kept.count++] = noted.list[i];
    }
    auto already = [&kept](pid_t pid) {
        for (int i = 0; i < kept.count; ++i)
            if (kept.list[i].pid == pid) return true;
        return false;
    };
    int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        noted = kept;
        return;
    }
    alignas(8) char entries[8192];
    for (;;) {
        long got = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            // the kernel's records have glibc's dirent64 layout
            auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            std::optional<pid_t> pid = pid_name(entry->d_name);
            if (!pid || kept.count == kMostNoted || already(*pid)) continue;
            std::optional<detail::ProcStat> stat = read_stat(*pid, line);
            if (stat && wanted(*stat)) kept.list[kept.count++] = {*pid, stat->start_time};
        }
    }
    close(dir);
    noted = kept;
}

void note_web_processes(pid_t shell, Noted& noted) {
    note_processes(noted, [shell](const detail::ProcStat& stat) {
        return stat.ppid == shell && detail::is_web_process_name(stat.name);
    });
}

// Ends each noted web process that is still the one noted. Through a pidfd
// where the kernel has them, so the pid cannot be reused between the check
// and the signal.
void end_noted(const Noted& noted) {
    char line[1024];
    for (int i = 0; i < noted.count; ++i) {
        const detail::NotedProcess& p = noted.list[i];
        int pidfd = static_cast<int>(syscall(SYS_pidfd_open, p.pid, 0));
        std::optional<detail::ProcStat> stat = read_stat(p.pid, line);
        if (stat && detail::still_noted_process(p, *stat)) {
            if (pidfd >= 0)
                syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
            else if (errno == ENOSYS)
                kill(p.pid, SIGKILL);
        }
        if (pidfd >= 0) close(pidfd);
    }
}

// After a death signal from the shell: whether it is gone within a few
// seconds (false when only one of its threads ended). Looks for web processes
// all the while, so one started since the last look is ended too.
bool shell_ends(pid_t shell, Noted& noted) {
    sigset_t death;
    sigemptyset(&death);
    sigaddset(&death, kDeathSignal);
    for (int tick = 0; tick < 300; ++tick) {
        if (getppid() != shell) return true;
        note_web_processes(shell, noted);
        timespec moment{0, 10'000'000};
        sigtimedwait(&death, nullptr, &moment);
    }
    return getppid() != shell;
}

// A pidfd for each noted web process, readable once it ends, so the watcher
// sleeps until one does instead of looking every second.
struct Endings {
    int fds[kMostNoted];
    int count = 0;
    // The kernel gives no pidfds: the watcher looks every second, as it must.
    bool blind = false;
    // A noted one had gone, its pid free or another's, when its pidfd was asked for.
    bool missed = false;
};

void forget_endings(Endings& endings) {
    for (int i = 0; i < endings.count; ++i) close(endings.fds[i]);
    endings.count = 0;
}

void watch_endings(const Noted& noted, Endings& endings) {
    forget_endings(endings);
    endings.missed = false;
    char line[1024];
    for (int i = 0; i < noted.count && !endings.blind; ++i) {
        int fd = static_cast<int>(syscall(SYS_pidfd_open, noted.list[i].pid, 0));
        if (fd < 0) {
            if (errno == ENOSYS || errno == EPERM) endings.blind = true;
            else endings.missed = true;
            continue;
        }
        // the pid may have been given to another process since it was noted
        std::optional<detail::ProcStat> stat = read_stat(noted.list[i].pid, line);
        pollfd ended{fd, POLLIN, 0};
        if (stat && detail::still_noted_process(noted.list[i], *stat)) {
            // an ended one not yet reaped by the shell would wake the watcher at once, again and again
            if (poll(&ended, 1, 0) == 0) endings.fds[endings.count++] = fd;
            else close(fd);
        } else {
            close(fd);
            endings.missed = true;
        }
    }
}

[[noreturn]] void watch(pid_t shell, int looks) {
    // Hold none of the shell's files (its end of a web process's connection
    // would keep that process from ever seeing the shell go).
    if (syscall(SYS_close_range, 3U, ~0U, 0) != 0)
        for (int fd = 3; fd < 65536; ++fd) close(fd);
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        if (null > 2) close(null);
    }
    // None of the shell's handlers; the terminal's keys are the shell's to answer.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    sigset_t death;
    sigemptyset(&death);
    sigaddset(&death, kDeathSignal);
    sigprocmask(SIG_SETMASK, &death, nullptr);
    prctl(PR_SET_NAME, "pf-web-watchdog", 0, 0, 0);
    prctl(PR_SET_PDEATHSIG, kDeathSignal, 0, 0, 0);
    // The shell's marks, to know a web process it started just before dying.
    detail::ShellMark mark{getpgrp(), getsid(0), 0};
    char line[1024];
    if (std::optional<detail::ProcStat> stat = read_stat(shell, line)) mark.start_time = stat->start_time;
    Noted noted;
    Endings endings;
    // The death signal as a file, to sleep on it beside the pidfds.
    int signals = signalfd(-1, &death, SFD_CLOEXEC);
    endings.blind = signals < 0;
    int looks_left = looks;
    // Checked after the death signal is set, in case the shell is already gone.
    while (getppid() == shell) {
        note_web_processes(shell, noted);
        watch_endings(noted, endings);
        // one ended between the look and its pidfd: the engine may be starting another
        if (endings.missed) looks_left = looks;
        int wait_ms = detail::next_wait_ms(looks_left, endings.blind);
        bool ended = false;
        pid_t sender = 0;
        if (signals < 0) {
            timespec wait{wait_ms / 1000, (wait_ms % 1000) * 1'000'000L};
            siginfo_t info{};
            if (sigtimedwait(&death, &info, &wait) != kDeathSignal) continue;
            sender = info.si_pid;
        } else {
            pollfd fds[kMostNoted + 1];
            fds[0] = {signals, POLLIN, 0};
            for (int i = 0; i < endings.count; ++i) fds[i + 1] = {endings.fds[i], POLLIN, 0};
            int ready = poll(fds, static_cast<nfds_t>(endings.count + 1), wait_ms);
            if (ready <= 0) continue;
            for (int i = 0; i < endings.count; ++i)
                if (fds[i + 1].revents) ended = true;
            // a noted web process ended: the engine starts another for its page, so look again a while
            if (ended) looks_left = looks;
            if (!(fds[0].revents & POLLIN)) continue;
            signalfd_siginfo info{};
            if (read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
            sender = static_cast<pid_t>(info.ssi_pid);
        }
        // Anyone but the shell asking: end, killing nothing.
        if (sender != shell) _exit(0);
        // The signal comes as each of the dying shell's threads ends, while
        // this watcher still counts as its child; it is reparented only once
        // the last one is gone.
        if (shell_ends(shell, noted)) break;
    }
    forget_endings(endings);
    if (pid_t new_parent = getppid(); new_parent != shell) {
        if (mark.start_time)
            note_processes(noted, [&mark, new_parent](const detail::ProcStat& stat) {
                return detail::orphaned_with_watcher(stat, mark, new_parent);
            });
        end_noted(noted);
    }
    _exit(0);
}

}  // namespace

pid_t detail::start_watchdog(int looks) {
    pid_t shell = getpid();
    pid_t child = fork();
    if (child == 0) watch(shell, looks);
    return child;
}

void start_web_process_watchdog() {
    detail::start_watchdog(detail::kStartLooks);
}

}  // namespace pf::platform
