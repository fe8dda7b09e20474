// The lifecycle log: one line per event in lifecycle.log in the app's log
// folder. Never fails its caller; callable from any thread, takes no lock.
#pragma once
#include <optional>
#include <string>

namespace pf {

// Set once at start-up, after the single-instance hand-over, with the log
// folder (the app's XDG data folder); until then lifecycle_log writes
// nothing, so a second start never writes a line.
void set_log_folder(const std::string& folder);
std::optional<std::string> log_folder();

void lifecycle_log(const std::string& message);

// Writes one line into the given folder (the testable core of lifecycle_log).
void lifecycle_log_to(const std::string& folder, const std::string& message);

}  // namespace pf
