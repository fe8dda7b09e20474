#include "shell/run.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "manifest/app_manifest.h"
#include "manifest/asset_server.h"
#include "platform/platform.h"
#include "base/lifecycle_log.h"
#include "shell/command_line.h"
#include "shell/context.h"
#include "shell/dispatcher.h"
#include "shell/setup.h"
#include "shell/windows.h"
#include "updates/updates.h"

namespace pf::shell {
namespace {

constexpr int kStartFailureCode = 101;

[[noreturn]] void end_process(int code) {
    // Tasks may still be running on detached threads: end without running
    // static destructors under them.
    std::fflush(nullptr);
    ::_exit(code);
}

[[noreturn]] void start_failure(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    end_process(kStartFailureCode);
}

struct ManifestJob {
    const manifest::ManifestSettings* settings;
    std::optional<manifest::AppManifest> manifest;
};

void build_manifest(void* arg) {
    auto* job = static_cast<ManifestJob*>(arg);
    // Failures come back as an Outcome; the handlers catch only what the
    // standard library may still throw (out of memory), as a thread's last word.
    try {
        auto built = manifest::build_app_manifest(*job->settings);
        if (built.is_ok()) job->manifest = std::move(built.value());
        else std::fprintf(stderr, "thread 'manifest' failed: %s\n", built.error().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thread 'manifest' failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "thread 'manifest' failed\n");
    }
}

// Built on a thread with an 8 MiB stack while this thread waits.
manifest::AppManifest build_manifest_on_own_thread(const manifest::ManifestSettings& settings) {
    ManifestJob job{&settings, std::nullopt};
    auto made = run_on_own_thread(kManifestStackBytes, build_manifest, &job);
    if (!made.is_ok()) start_failure("unable to create thread with 8MiB stack: " + made.error());
    if (!job.manifest)
        start_failure("the generated application configuration failed during its creation");
    return std::move(*job.manifest);
}

struct ThreadJob {
    void (*work)(void*);
    void* arg;
};

void* thread_main(void* p) {
    auto* job = static_cast<ThreadJob*>(p);
    job->work(job->arg);
    return nullptr;
}

}  // namespace

Outcome<void> run_on_own_thread(std::size_t stack_bytes, void (*work)(void*), void* arg) {
    ThreadJob job{work, arg};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int rc = pthread_attr_setstacksize(&attr, stack_bytes);
    pthread_t thread{};
    if (rc == 0) rc = pthread_create(&thread, &attr, thread_main, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) return Outcome<void>::fail(std::strerror(rc));
    pthread_join(thread, nullptr);
    return Outcome<void>::ok();
}

std::string exit_requested_line(std::optional<int> code) {
    std::string written = code ? "Some(" + std::to_string(*code) + ")" : "None";
    return "exit requested, code " + written + " (None means the last window closed or the system asked)";
}

void on_exit_requested(std::optional<int> code) { lifecycle_log(exit_requested_line(code)); }

void run(int argc, char** argv, const StartOptions& options) {
    if (auto answer = answer_command_line(std::vector<std::string>(argv + 1, argv + argc), options.manifest.version)) {
        std::fputs(answer->text.c_str(), stdout);
        end_process(answer->exit_code);
    }
    // Lives for the process: handlers and tasks hold on to it.
    static updates::Updates updates_state;
    static manifest::AppManifest app_manifest = build_manifest_on_own_thread(options.manifest);

    // After an update was installed, a copy started from its package hands
    // over to the newer installed one (exec returns only when it fails).
    // A copy that was itself handed over never hands over again, so a program
    // that misstates its own version cannot start itself over and over.
    static constexpr const char* kHandedOver = "PENNYFOLD_HANDED_OVER";
    const bool handed_over = std::getenv(kHandedOver) != nullptr;
    ::unsetenv(kHandedOver);
    if (!handed_over) {
        if (auto newer = updates::newer_installed_program(updates::default_install_root(app_manifest.identifier),
                                                          app_manifest.version)) {
            ::setenv(kHandedOver, "1", 1);
            updates::exec_program(*newer, std::vector<std::string>(argv + 1, argv + argc));
            ::unsetenv(kHandedOver);  // exec failed: go on as this copy
        }
    }

    // A second start hands over to the running copy before it writes anything.
    auto guard = platform::acquire_instance_guard(app_manifest.identifier);
    if (guard && !guard->is_primary()) end_process(0);

    platform::AppConfig config;
    config.identifier = app_manifest.identifier;
    config.desktop_entry = manifest::kDesktopEntry;
    config.icon_name = manifest::kIconName;
    config.content_security_policy = app_manifest.content_security_policy;
    config.grants = manifest::grants_json(app_manifest.grants);
    config.log = [](const std::string& line) { lifecycle_log(line); };

    std::unique_ptr<platform::App> app;
    try {
        app = platform::make_gtk_app(config, argc, argv);
    } catch (const std::exception& e) {
        start_failure(std::string("Pennyfold could not start: ") + e.what());
    }
    if (!app) start_failure("Pennyfold could not start: the desktop could not be reached");

    if (auto data = app->data_dir()) set_log_folder(*data);

    static Shell shell;
    shell.app = app.get();
    shell.updates = &updates_state;
    shell.manifest = &app_manifest;
    auto updater = updates::make_updater_config(app_manifest.plugins, app_manifest.version);
    if (options.update_ca_file) updater.ca_file = *options.update_ca_file;
    shell.updater = std::make_shared<updates::UpdaterConfig>(std::move(updater));
    shell.installer =
        std::make_shared<updates::ArchiveInstaller>(updates::default_install_root(app_manifest.identifier));

    if (app_manifest.default_icon) {
        const auto& icon = *app_manifest.default_icon;
        app->set_default_icon(icon.rgba, int(icon.width), int(icon.height));
    }
    manifest::AssetServerConfig assets;
    assets.content_security_policy = app_manifest.content_security_policy;
    assets.origin = config.scheme + "://" + config.host;
    app->set_asset_handler(manifest::make_asset_handler(options.page ? *options.page : manifest::embedded_asset_table(), assets));
    app->set_command_handler([](const platform::CommandCall& call, platform::ReplyPtr reply) {
        return invoke_handler(shell, call, std::move(reply));
    });
    platform::App* a = app.get();
    app->set_window_event_handler(
        [a](const std::string& label, const platform::WindowEvent& e) { on_window_event(*a, label, e); });
    app->set_notification_click_handler([a](const std::string& token) { on_notification_clicked(*a, token); });
    app->set_exit_requested_handler(on_exit_requested);
    if (guard) guard->set_on_second_start([a](const std::string& token) { on_second_instance(*a, token); });

    int code = app->run([] {
        create_windows(shell);
        on_setup(shell);
    });
    lifecycle_log("exited");
    end_process(code);
}

}  // namespace pf::shell
