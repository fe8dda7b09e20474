#pragma once
// Linux only. The engine's web processes end on their own only once their
// main thread notices the shell's connection closed, which a busy page can
// delay for seconds after the shell is killed. A small forked watcher notes
// the shell's web processes and ends them as soon as the shell is gone.
// It looks for them once a second only while they start (the shell's first
// half minute, and after one ended, when the engine starts another); then it
// sleeps until the kernel wakes it: the shell's death signal, or a noted web
// process's end through its pidfd (and once a minute, for one started later).

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace pf::platform {

// Forks the watcher; call once, before the first web view. Does nothing
// when the fork fails: the web processes then end on their own, as before.
void start_web_process_watchdog();

namespace detail {

// Looks a second apart while web processes start; the rest between looks once they stand.
constexpr int kLookMs = 1000;
constexpr int kRestMs = 60'000;
constexpr int kStartLooks = 30;

// How long the watcher sleeps before its next look: a second while looks are
// left (taking one), or when it has no pidfds to be woken by; else the rest.
int next_wait_ms(int& looks_left, bool blind);

// Forks the watcher with `looks` looks a second apart at its start and after
// each web process's end; answers its pid (-1 when the fork failed).
pid_t start_watchdog(int looks);

// What the watcher needs from one /proc/<pid>/stat line.
struct ProcStat {
    pid_t ppid = 0;
    pid_t group = 0;    // the process group
    pid_t session = 0;
    std::string_view name;         // the command name between the parentheses
    std::uint64_t start_time = 0;  // in clock ticks since boot: with the pid, one process
};

// Reads a stat line; nullopt when it is cut short or malformed.
std::optional<ProcStat> parse_proc_stat(std::string_view line);

// One of the engine's web processes (the kernel cuts names to 15 bytes).
bool is_web_process_name(std::string_view name);

// A noted web process, by pid and start time, so a reused pid is never hit.
struct NotedProcess {
    pid_t pid = 0;
    std::uint64_t start_time = 0;
};

// The process now at that pid is the one noted.
bool still_noted_process(const NotedProcess& noted, const ProcStat& now);

// The shell as the watcher knew it, to know its orphans by once it is gone.
struct ShellMark {
    pid_t group = 0;
    pid_t session = 0;
    std::uint64_t start_time = 0;
};

// A web process the shell started too late for the watcher to note, orphaned
// with the watcher: given to the same new parent, in the shell's process group
// and session, started after the shell.
bool orphaned_with_watcher(const ProcStat& now, const ShellMark& shell, pid_t new_parent);

}  // namespace detail
}  // namespace pf::platform
