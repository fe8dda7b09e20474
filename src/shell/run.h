// The process's spine: the manifest built on a thread of its own, the
// single-instance hand-over, the application with its handlers, and the
// event loop on the main thread.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "base/outcome.h"
#include "manifest/app_manifest.h"
#include "manifest/asset_table.h"

namespace pf::shell {

// What a program built on the shell may give in place of the build's own (the
// end-to-end app: its driver page, download host, signing key and version).
struct StartOptions {
    const manifest::AssetTable* page = nullptr;      // null: the build's page
    manifest::ManifestSettings manifest;             // defaults: the build's
    std::optional<std::string> update_ca_file;       // the authority updates trust
};

// Never returns: ends the process with the loop's exit code, or with 101 and
// a message on standard error when start-up fails.
[[noreturn]] void run(int argc, char** argv, const StartOptions& options = {});

// The lifecycle line for an exit request: the code written None or Some(n).
std::string exit_requested_line(std::optional<int> code);
// The run-event side: every exit request is logged and never prevented.
void on_exit_requested(std::optional<int> code);

inline constexpr std::size_t kManifestStackBytes = 8u * 1024 * 1024;

// Runs work on a new thread with a stack of `stack_bytes` and waits for it.
// Fails with why the thread could not be made.
Outcome<void> run_on_own_thread(std::size_t stack_bytes, void (*work)(void*), void* arg);

}  // namespace pf::shell
