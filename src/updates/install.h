// Installing a downloaded update and restarting into it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "updates/updates.h"

namespace pf::updates {

class Installer {
public:
    virtual ~Installer() = default;
    // Checks the signature again and installs; answers the program to start.
    virtual Outcome<std::string> install(const ReadyUpdate& update) = 0;
    // Replaces the running process with `program`: returns only when that
    // fails, with the reason.
    virtual Outcome<void> restart(const std::string& program) = 0;
};

// The Linux installer. The update is a signed tar of the app's install tree
// (bin/pennyfold at least). It is unpacked into <root>/versions/<version>,
// then <root>/current is switched to it in one rename; the running version
// is left untouched when anything fails before that.
class ArchiveInstaller : public Installer {
public:
    explicit ArchiveInstaller(std::filesystem::path root) : root_(std::move(root)) {}
    Outcome<std::string> install(const ReadyUpdate& update) override;
    Outcome<void> restart(const std::string& program) override;

    static constexpr const char* kProgram = "bin/pennyfold";

private:
    std::filesystem::path root_;
};

// <data folder>/<identifier>/app, the data folder being $XDG_DATA_HOME or
// ~/.local/share; empty when neither can be named.
std::filesystem::path default_install_root(const std::string& identifier);

// For start-up: <root>/current/bin/pennyfold when `current` names a version
// newer than `running_version` (the copy started is an older one, e.g. the
// packaged program after an update was installed); none otherwise.
std::optional<std::string> newer_installed_program(const std::filesystem::path& root,
                                                   const std::string& running_version);

// Replaces this process with `program` (no shell, same environment). Every
// inherited descriptor is closed first, so locks and sockets held by this
// process (the single-instance guard among them) are free for the new one.
// Returns only on failure, with the system's text.
std::string exec_program(const std::string& program, const std::vector<std::string>& args = {});

}  // namespace pf::updates
