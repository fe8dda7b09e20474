/*
 * Wires the shell's handlers to a headless app, so that a test can act as page, user or system and
 * then read two records: the app's own log of window calls and the lifecycle log file. SetUp makes
 * the app, then the shell that points at it, then the handlers, and the windows last. Queued
 * main-thread work is run by pump, which call repeats while it waits for an answer.
 */
#include "shell_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/lifecycle_log.h"
#include "shell/dispatcher.h"
#include "shell/run.h"
#include "shell/setup.h"
#include "shell/windows.h"

namespace fs = std::filesystem;

namespace pf::test {

const std::string& test_log_folder() {
    // One folder per test program, removed when the program ends.
    static const struct Folder {
        std::string path;
        Folder() {
            // mkdtemp writes the final name over the X's, so this has to be a writable array.
            char tmpl[] = "/tmp/pf-shell-log-XXXXXX";
            path = mkdtemp(tmpl);
            pf::set_log_folder(path);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

namespace {
std::string log_text() {
    std::ifstream in(test_log_folder() + "/lifecycle.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// Remembers the file's present size; a log that doesn't exist yet reads as empty and gives 0.
LogTail::LogTail() : start_(log_text().size()) {}

std::vector<std::string> LogTail::lines() const {
    std::string text = log_text();
    // A log no longer than at the start gives no lines, and substr is never asked for a position
    // past the end.
    std::istringstream in(text.size() > start_ ? text.substr(start_) : "");
    std::vector<std::string> out;
    std::string l;
    const std::string pid = " pid=" + std::to_string(::getpid()) + " ";
    while (std::getline(in, l)) {
        auto at = l.find(pid);
        // A line without this process's pid mark is kept whole.
        out.push_back(at == std::string::npos ? l : l.substr(at + pid.size()));
    }
    return out;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/pf-shell-XXXXXX";
    path = mkdtemp(tmpl);
}
TempDir::~TempDir() {
    std::error_code ec;
    // Gives the owner full access back first, in case a test took it away from the folder; errors
    // go to `ec`, as a destructor must not throw.
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
}

void ShellFixture::SetUp() {
    test_log_folder();
    log = std::make_unique<LogTail>();
    config_dir = dir.path + "/config";
    data_dir = dir.path + "/data";
    manifest = manifest::build_app_manifest().value();
    platform::AppConfig config;
    config.identifier = manifest.identifier;
    config.content_security_policy = manifest.content_security_policy;
    config.grants = manifest::grants_json(manifest.grants);
    app = platform::headless::make_app(config);
    app->set_folders(config_dir, data_dir);
    // The shell holds pointers to this fixture's members, so a test that changes `manifest` before
    // calling on_setup changes what the shell sees.
    shell = {app.get(), &updates, &manifest,
             std::make_shared<updates::UpdaterConfig>(updates::make_updater_config(manifest.plugins, manifest.version)),
             std::make_shared<updates::ArchiveInstaller>(dir.path + "/install")};
    app->set_command_handler([this](const platform::CommandCall& c, platform::ReplyPtr r) {
        return shell::invoke_handler(shell, c, std::move(r));
    });
    app->set_window_event_handler([this](const std::string& label, const platform::WindowEvent& e) {
        shell::on_window_event(*app, label, e);
    });
    app->set_notification_click_handler(
        [this](const std::string& token) { shell::on_notification_clicked(*app, token); });
    app->set_exit_requested_handler(shell::on_exit_requested);
    shell::create_windows(shell);
    // Drops the window calls made while building, so a test's first entry is its own doing.
    app->clear_log();
}

void ShellFixture::pump() { app->run_pending(); }

platform::headless::CallResultPtr ShellFixture::call(const std::string& command, const nlohmann::json& args,
                                                     const std::string& label) {
    auto r = app->call(label, command, args.is_null() ? nlohmann::json::object() : args);
    // Gives up after 2000 rounds of at most 5 ms waiting, about 10 seconds; the caller then gets a
    // result that is still unanswered.
    for (int i = 0; i < 2000 && !r->answered() && !r->abandoned(); ++i) {
        pump();
        r->wait(std::chrono::milliseconds(5));
    }
    // One more round for work queued along with the answer, such as events.
    pump();
    return r;
}

}  // namespace pf::test
