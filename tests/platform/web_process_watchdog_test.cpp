#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/web_process_watchdog.h"

using pf::platform::detail::is_web_process_name;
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
