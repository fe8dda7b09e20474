#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/web_process_watchdog.h"

using pf::platform::detail::is_web_process_name;
using pf::platform::detail::kLookMs;
using pf::platform::detail::kRestMs;
using pf::platform::detail::next_wait_ms;
using pf::platform::detail::NotedProcess;
using pf::platform::detail::orphaned_with_watcher;
using pf::platform::detail::ShellMark;
using pf::platform::detail::parse_proc_stat;
using pf::platform::detail::still_noted_process;

namespace {
// A real stat line's shape: pid (name) state ppid group session ... with the
// start time 22nd.
std::string stat_line(const std::string& name, const std::string& ppid, const std::string& start,
                      const std::string& group = "4200", const std::string& session = "4100") {
    return "4242 (" + name + ") S " + ppid + " " + group + " " + session +
           " 0 -1 4194560 3120 0 0 0 12 4 0 0 20 0 9 0 " + start +
           " 1234567 890 18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 17 3 0 0 0 0 0\n";
}
}  // namespace

TEST(WebProcessWatchdog, ReadsStatLines) {
    struct Case {
        std::string line;
        bool ok;
        pid_t ppid;
        std::string name;
        std::uint64_t start;
    };
    const Case cases[] = {
        {stat_line("WebKitWebProces", "4200", "987654"), true, 4200, "WebKitWebProces", 987654},
        // a name with spaces and parentheses ends at the last ')'
        {stat_line("a) S 1 (b", "77", "5"), true, 77, "a) S 1 (b", 5},
        {stat_line("", "1", "0"), true, 1, "", 0},
        {"4242 (cut) S 4200 4200", false, 0, "", 0},
        {"4242 cut S 4200", false, 0, "", 0},
        {stat_line("odd", "-3", "5"), false, 0, "", 0},
        {stat_line("odd", "4200", "5x"), false, 0, "", 0},
        {"", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        auto stat = parse_proc_stat(c.line);
        ASSERT_EQ(stat.has_value(), c.ok) << c.line;
        if (!stat) continue;
        EXPECT_EQ(stat->ppid, c.ppid) << c.line;
        EXPECT_EQ(stat->name, c.name) << c.line;
        EXPECT_EQ(stat->start_time, c.start) << c.line;
        EXPECT_EQ(stat->group, 4200) << c.line;
        EXPECT_EQ(stat->session, 4100) << c.line;
    }
}

TEST(WebProcessWatchdog, OwnProcessReadsBack) {
    // the kernel's own line for this test, as the watcher reads it
    FILE* f = fopen("/proc/self/stat", "r");
    ASSERT_NE(f, nullptr);
    char buffer[1024];
    size_t got = fread(buffer, 1, sizeof buffer, f);
    fclose(f);
    auto stat = parse_proc_stat(std::string_view(buffer, got));
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->ppid, getppid());
    EXPECT_GT(stat->start_time, 0u);
}

TEST(WebProcessWatchdog, EndsOnlyTheNotedWebProcess) {
    const NotedProcess noted{4242, 987654};
    struct Case {
        std::string line;
        bool end;
    };
    const Case cases[] = {
        {stat_line("WebKitWebProces", "1", "987654"), true},   // orphaned, same process
        {stat_line("WebKitWebProcess", "1", "987654"), true},
        {stat_line("WebKitWebProces", "1", "987655"), false},  // the pid was reused
        {stat_line("bash", "1", "987654"), false},
        {stat_line("WebKitNetworkPr", "1", "987654"), false},
    };
    for (const Case& c : cases) {
        auto stat = parse_proc_stat(c.line);
        ASSERT_TRUE(stat) << c.line;
        EXPECT_EQ(still_noted_process(noted, *stat), c.end) << c.line;
    }
    EXPECT_FALSE(is_web_process_name("WebKitWebProce"));
}

// A web process started just before the shell died, too late to be noted:
// ended only when it was orphaned with the watcher.
TEST(WebProcessWatchdog, KnowsTheShellsUnnotedOrphans) {
    const ShellMark shell{4200, 4100, 5000};
    const pid_t new_parent = 1;
    struct Case {
        std::string line;
        bool end;
    };
    const Case cases[] = {
        {stat_line("WebKitWebProces", "1", "5003"), true},
        {stat_line("WebKitWebProces", "1", "5000"), true},
        {stat_line("WebKitWebProces", "1", "4999"), false},                  // older than the shell
        {stat_line("WebKitWebProces", "900", "5003"), false},                // another parent
        {stat_line("WebKitWebProces", "1", "5003", "4300"), false},          // another group
        {stat_line("WebKitWebProces", "1", "5003", "4200", "4101"), false},  // another session
        {stat_line("WebKitNetworkPr", "1", "5003"), false},
    };
    for (const Case& c : cases) {
        auto stat = parse_proc_stat(c.line);
        ASSERT_TRUE(stat) << c.line;
        EXPECT_EQ(orphaned_with_watcher(*stat, shell, new_parent), c.end) << c.line;
    }
}

TEST(WebProcessWatchdog, LooksASecondApartOnlyWhileLooksAreLeft) {
    struct Case {
        int looks_left;
        bool blind;
        int wait_ms;
        int left_after;
    };
    const Case cases[] = {
        {30, false, kLookMs, 29},
        {1, false, kLookMs, 0},
        {0, false, kRestMs, 0},
        // without pidfds nothing would wake it when a web process ends
        {0, true, kLookMs, 0},
        {2, true, kLookMs, 1},
    };
    for (const Case& c : cases) {
        int left = c.looks_left;
        EXPECT_EQ(next_wait_ms(left, c.blind), c.wait_ms) << c.looks_left << " " << c.blind;
        EXPECT_EQ(left, c.left_after) << c.looks_left << " " << c.blind;
    }
}

namespace {

// A stand-in web process: named as the engine's, in a process group of its
// own, so only a watcher that noted it while the shell lived knows it.
pid_t stand_in_web_process() {
    pid_t p = fork();
    if (p == 0) {
        setpgid(0, 0);
        prctl(PR_SET_NAME, "WebKitWebProces", 0, 0, 0);
        for (;;) pause();
    }
    return p;
}

// The times the kernel put the process to sleep or took the processor from it.
long switches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
    return total;
}

template <class Done>
bool within(std::chrono::seconds limit, Done done) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

// Once its looks are over the watcher sleeps until the kernel wakes it: a
// noted web process's end (after which it looks again and notes the one the
// engine starts in its place) or the shell's death, when it ends that one.
TEST(WebProcessWatchdog, SleepsUntilAWebProcessEndsOrTheShellDies) {
    // this test takes the orphans, to see how they end
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        close(pipe_fds[0]);
        pid_t first = stand_in_web_process();
        pid_t pids[2] = {first, pf::platform::detail::start_watchdog(2)};
        if (write(pipe_fds[1], pids, sizeof pids) != sizeof pids) _exit(1);
        // as the engine does: the page's web process ended, another starts for it
        waitpid(first, nullptr, 0);
        pid_t second = stand_in_web_process();
        if (write(pipe_fds[1], &second, sizeof second) != sizeof second) _exit(1);
        for (;;) pause();
    }
    close(pipe_fds[1]);
    pid_t pids[2] = {0, 0};
    ASSERT_EQ(read(pipe_fds[0], pids, sizeof pids), static_cast<ssize_t>(sizeof pids));
    auto [first, watcher] = pids;
    ASSERT_GT(watcher, 0);

    // its three looks a second apart are over; then nothing wakes it
    std::this_thread::sleep_for(std::chrono::seconds(4));
    long asleep = switches(watcher);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(switches(watcher), asleep) << "the watcher woke with nothing to wake it";

    // the web process's end wakes it
    kill(first, SIGKILL);
    pid_t second = 0;
    ASSERT_EQ(read(pipe_fds[0], &second, sizeof second), static_cast<ssize_t>(sizeof second));
    close(pipe_fds[0]);
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return switches(watcher) > asleep; }));

    // it notes the new one within its looks, and ends it with the shell
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(shell, SIGKILL);
    waitpid(shell, nullptr, 0);
    int status = 0;
    bool ended = within(std::chrono::seconds(15), [&] { return waitpid(second, &status, WNOHANG) == second; });
    if (!ended) {
        kill(second, SIGKILL);
        waitpid(second, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the web process outlived the shell";
    EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(within(std::chrono::seconds(15), [&] { return waitpid(watcher, nullptr, WNOHANG) == watcher; }))
        << "the watcher outlived the shell";
    kill(watcher, SIGKILL);
    waitpid(watcher, nullptr, WNOHANG);
    prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
}
