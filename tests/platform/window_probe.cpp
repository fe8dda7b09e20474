// Opens one window on a page folder through the GTK backend, answers the
// commands the probe page calls, and prints what happened:
//   window_probe <page folder> [--url probe.html] [--size WxH] [--report file] [--exit-after-report]
//                [--single-instance] [--keep-on-close] [--two-windows] [--tray] [--wrong-thread]
// --wrong-thread: once the window is made, asks it a question from a worker
// thread; a build that checks threads ends there ("PROBE unchecked" otherwise).
// Lines on stdout: "PROBE started <ms since start>", "PROBE first-command <ms since start> <epoch ms>",
// "PROBE report <json>", "PROBE abandoned", "PROBE window <label> <close|focus-in|focus-out>",
// "PROBE second-start", "PROBE second-copy handed-over=<0|1>", "PROBE monitors <json>",
// "PROBE mini-report <json>" (with --two-windows: a small fixed window beside the main one),
// "PROBE tray <left|right|double> icon=<x>,<y>,<w>,<h> pointer=<x>,<y>", "PROBE tray-menu <id>".
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/platform.h"

using pf::platform::Json;

namespace {

// Set before main runs, so the printed start times include option parsing and the making of the
// app. The steady clock keeps them right if the wall clock is changed meanwhile.
const auto g_start = std::chrono::steady_clock::now();

// Wall-clock time, which can be compared with times taken in another process, unlike g_start. The
// seconds are widened before the multiplication; 2 s and 345678 µs give 2345.
long long epoch_ms() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

// Looks up the text from the last dot on, so "/app.min.js" is found as ".js". The match is
// case-sensitive; a path without a dot or with an unknown ending is sent as plain bytes.
std::string content_type(const std::string& path) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},   {".json", "application/json"},
        {".png", "image/png"},                 {".svg", "image/svg+xml"},
        {".woff2", "font/woff2"},              {".glb", "model/gltf-binary"},
        {".mp4", "video/mp4"},                 {".webp", "image/webp"},
        {".jpg", "image/jpeg"},                {".txt", "text/plain; charset=utf-8"}};
    auto dot = path.rfind('.');
    if (dot == std::string::npos) return "application/octet-stream";
    auto it = types.find(path.substr(dot));
    return it == types.end() ? "application/octet-stream" : it->second;
}

// Reads the kernel's high-water mark of resident memory for this process. stol skips the blanks
// before the number and stops at the unit after it; -1 means the line was not found.
long peak_rss_kib() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_probe <page folder> [--url page] [--size WxH] [--report file] [--exit-after-report]\n");
        return 2;
    }
    std::string folder = argv[1], url = "probe.html", report_file;
    int width = 640, height = 420;
    bool exit_after = false, single = false, keep_on_close = false, two_windows = false, tray = false,
         wrong_thread = false;
    // An option that needs a value matches only when another argument follows, and ++i then steps
    // over that value. Unknown arguments are passed over without a message.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--url" && i + 1 < argc) url = argv[++i];
        else if (a == "--report" && i + 1 < argc) report_file = argv[++i];
        else if (a == "--exit-after-report") exit_after = true;
        else if (a == "--single-instance") single = true;
        else if (a == "--keep-on-close") keep_on_close = true;
        else if (a == "--two-windows") two_windows = true;
        else if (a == "--tray") tray = true;
        else if (a == "--wrong-thread") wrong_thread = true;
        else if (a == "--size" && i + 1 < argc) {
            // WIDTHxHEIGHT, e.g. 1440x900; anything else keeps the default size
            int w = 0, h = 0;
            // The value is consumed even when it is refused: "0x900" parses as two numbers but
            // keeps 640x420, because both must be above zero.
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) width = w, height = h;
        }
    }

    // Lives in main's scope rather than in the if below, so the guard is held until main returns.
    // It stays null without --single-instance.
    std::unique_ptr<pf::platform::InstanceGuard> guard;
    if (single) {
        // Taken before the app is made, so a second copy reports and leaves without opening a
        // window.
        guard = pf::platform::acquire_instance_guard("io.pennyfold.probe");
        if (!guard->is_primary()) {
            std::printf("PROBE second-copy handed-over=%d\n", guard->handed_over() ? 1 : 0);
            return 0;
        }
    }

    pf::platform::AppConfig config;
    config.identifier = "io.pennyfold.probe";
    // Both labels are named here whether or not --two-windows later makes the mini window.
    config.grants = pf::platform::headless::grants_for_tests({"main", "mini"});
    auto app = pf::platform::make_gtk_app(config, argc, argv);
    // Exit code 3 tells a missing display from the 2 of a wrong call.
    if (!app) {
        std::fprintf(stderr, "window_probe: no display\n");
        return 3;
    }

    // Serves the page folder: the request path is appended to folder, with an empty path or "/"
    // standing for /index.html. The folder name is copied into the handler.
    app->set_asset_handler([folder](const pf::platform::AssetRequest& r) {
        std::string path = r.path.empty() || r.path == "/" ? "/index.html" : r.path;
        // Any ".." is refused wherever it stands, so a file named "a..b.js" gets a 404 too.
        if (path.find("..") != std::string::npos) return pf::platform::AssetResponse{404, "text/plain", {}, "not found"};
        std::ifstream in(folder + path, std::ios::binary);
        if (!in) return pf::platform::AssetResponse{404, "text/plain", {}, "not found"};
        std::stringstream body;
        body << in.rdbuf();
        // no-store asks the engine to keep no copy, so a later load reads the file from disk
        // again.
        return pf::platform::AssetResponse{200, content_type(path), {{"Cache-Control", "no-store"}}, body.str()};
    });

    bool first = true;
    // The handlers capture this plain pointer instead of app itself. It holds while they are
    // called from run(), since app stays in main until the end.
    pf::platform::App* a = app.get();
    // Answers the page's commands by name. True means the call was taken, even if its reply comes
    // later or not at all; false is kept for unknown names. The captures by reference are main's
    // locals, which outlast run().
    app->set_command_handler([&, a](const pf::platform::CommandCall& call, pf::platform::ReplyPtr reply) {
        if (first) {
            first = false;
            auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
            std::printf("PROBE first-command %.1f %lld\n", ms, epoch_ms());
            // Output to a pipe or file is buffered in blocks, so each line is flushed for a reader
            // that waits for it while the probe runs.
            std::fflush(stdout);
        }
        if (call.name == "ping") {
            reply->resolve(Json{{"pong", true}, {"args", call.args}, {"window", call.window_label}});
        } else if (call.name == "ping_later") {
            // Answered from another thread, as the shell's tasks do.
            std::thread([reply, args = call.args] { reply->resolve(Json{{"pong", true}, {"args", args}}); }).detach();
        } else if (call.name == "fail") {
            reply->reject("failed on purpose: <b>&\"'");
        } else if (call.name == "send_event") {
            // The text mixes quotes, markup and U+2028, which older JavaScript takes for a line
            // end inside a string literal, so a slip in quoting shows in what the page receives.
            a->window(call.window_label)->emit("probe-event", Json{{"text", "<b>&\"'\u2028</b>"}, {"n", 1}});
            reply->resolve(nullptr);
        } else if (call.name == "hang") {
            // Kept unanswered: the page reloads and the call must be abandoned.
            reply->on_abandon([] {
                std::printf("PROBE abandoned\n");
                std::fflush(stdout);
            });
            // Static, so the reply outlives this call. Without a holder it would be let go when
            // the handler returns, which is the case "drop" tries instead.
            static std::vector<pf::platform::ReplyPtr> kept;
            kept.push_back(reply);
        } else if (call.name == "drop") {
            // Dropped unanswered: the page's Promise must stay pending.
        } else if (call.name == "reload_me") {
            // Answered before the reload, which throws away the page that is waiting for this
            // reply.
            reply->resolve(nullptr);
            a->window(call.window_label)->reload();
        } else if (call.name == "mini_ready") {
            // Passes the mini window's news on to the main one; without a main window the call is
            // still answered.
            if (auto* w = a->window("main")) w->emit("mini-ready", Json::object());
            reply->resolve(nullptr);
        } else if (call.name == "report_mini") {
            std::printf("PROBE mini-report %s\n", call.args.dump().c_str());
            std::fflush(stdout);
            reply->resolve(nullptr);
        } else if (call.name == "report") {
            // A copy, because call is const. The memory figure is added to the page's own, and the
            // same text goes to stdout and to the file.
            Json out = call.args;
            out["peak_rss_kib"] = peak_rss_kib();
            std::string text = out.dump();
            std::printf("PROBE report %s\n", text.c_str());
            std::fflush(stdout);
            // The temporary stream is closed at the end of this statement, so the file is written
            // out before the page gets its answer or the app is told to exit.
            if (!report_file.empty()) std::ofstream(report_file) << text << "\n";
            reply->resolve(nullptr);
            if (exit_after) a->exit(0);
        } else {
            return false;
        }
        return true;
    });
    app->set_exit_requested_handler([](std::optional<int> code) {
        std::printf("PROBE exit-requested %s\n", code ? std::to_string(*code).c_str() : "none");
        std::fflush(stdout);
    });

    // Only close requests and focus changes are printed; what stays null for other kinds and they
    // are dropped. A close goes ahead unless --keep-on-close was given.
    app->set_window_event_handler([keep_on_close](const std::string& label, const pf::platform::WindowEvent& e) {
        const char* what = e.kind == pf::platform::WindowEventKind::CloseRequested ? "close"
                           : e.kind != pf::platform::WindowEventKind::FocusChanged ? nullptr
                           : e.focused ? "focus-in" : "focus-out";
        if (!what) return;
        std::printf("PROBE window %s %s\n", label.c_str(), what);
        std::fflush(stdout);
        if (e.kind == pf::platform::WindowEventKind::CloseRequested && keep_on_close) e.prevent_close();
    });
    // With a guard this copy is the primary one, since a second copy has already returned. A later
    // start brings the main window forward instead of opening another.
    if (guard)
        guard->set_on_second_start([a](const std::string&) {
            std::printf("PROBE second-start\n");
            std::fflush(stdout);
            if (auto* w = a->window("main")) {
                w->show();
                w->set_focus();
            }
        });

    // A 32x32 teal square with a light border as the default window icon.
    std::vector<std::uint8_t> icon(32 * 32 * 4);
    // Pixel i is at column i % 32 and row i / 32, and the border is two pixels wide: i = 65 is
    // column 1, row 2 and light, while i = 66 is column 2, row 2 and teal.
    for (int i = 0; i < 32 * 32; ++i) {
        bool edge = i % 32 < 2 || i % 32 > 29 || i / 32 < 2 || i / 32 > 29;
        std::uint8_t px[4] = {static_cast<std::uint8_t>(edge ? 240 : 29), static_cast<std::uint8_t>(edge ? 240 : 122),
                              static_cast<std::uint8_t>(edge ? 240 : 116), 255};
        // Four bytes a pixel, red, green, blue and alpha, row after row.
        std::copy(px, px + 4, icon.begin() + i * 4);
    }
    app->set_default_icon(icon, 32, 32);

    pf::platform::WindowRecord record;
    record.label = "main";
    record.url = url;
    record.title = "Pennyfold probe";
    record.width = width;
    record.height = height;
    record.center = true;
    app->create_window(record);
    if (wrong_thread) {
        // Joined at once, so the next line prints only if the call came back. The probe then ends
        // without entering run().
        std::thread([a] { (void)a->window("main"); }).join();
        std::printf("PROBE unchecked\n");
        return 0;
    }
    if (two_windows) {
        pf::platform::WindowRecord mini;
        mini.label = "mini";
        // The same page serves both windows; the query tells it that it is the mini one.
        mini.url = "probe.html?role=mini";
        mini.title = "Pennyfold mini";
        mini.width = 380;
        mini.height = 528;
        mini.resizable = false;
        mini.decorations = false;
        mini.always_on_top = true;
        mini.skip_taskbar = true;
        mini.transparent = true;
        mini.focus = false;
        app->create_window(mini);
        a->window("mini")->set_position(20, 20);
    }
    // The callback sets up the tray and then prints the monitors and the start time. It copies
    // icon and tray, and what run() returns becomes the probe's exit code.
    int code = app->run([a, tray, icon] {
        if (tray) {
            pf::platform::TraySetup setup;
            setup.tooltip = "Pennyfold probe";
            setup.icon_rgba = icon;
            setup.icon_width = setup.icon_height = 32;
            setup.menu = {{"open", "Open Pennyfold"}, {"quit", "Quit"}};
            setup.on_click = [](const pf::platform::TrayEvent& e) {
                const char* kind = e.click == pf::platform::TrayClick::Left    ? "left"
                                   : e.click == pf::platform::TrayClick::Right ? "right"
                                                                               : "double";
                // A pointer position of -1,-1 stands for none given.
                std::printf("PROBE tray %s icon=%d,%d,%d,%d pointer=%d,%d\n", kind, e.icon.x, e.icon.y, e.icon.width,
                            e.icon.height, e.pointer ? e.pointer->first : -1, e.pointer ? e.pointer->second : -1);
                std::fflush(stdout);
            };
            setup.on_menu = [a](const std::string& id) {
                std::printf("PROBE tray-menu %s\n", id.c_str());
                std::fflush(stdout);
                // Only "quit" acts; "open" is just printed.
                if (id == "quit") a->exit(0);
            };
            a->set_tray(std::move(setup));
        }
        Json monitors = Json::array();
        for (const auto& m : a->monitors())
            monitors.push_back({{"area", {m.area.x, m.area.y, m.area.width, m.area.height}},
                                {"work", {m.work_area.x, m.work_area.y, m.work_area.width, m.work_area.height}},
                                {"scale", m.scale}});
        auto pointer = a->pointer_position();
        // No pointer position is written as null, so the reader can tell it from a pointer at 0,0.
        Json out = {{"monitors", monitors}, {"primary", a->primary_monitor().has_value()},
                    {"pointer", pointer ? Json{pointer->first, pointer->second} : Json(nullptr)}};
        std::printf("PROBE monitors %s\n", out.dump().c_str());
        // Taken after the tray and monitor calls, so their time is part of the figure.
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
        std::printf("PROBE started %.1f\n", ms);
        std::fflush(stdout);
    });
    std::printf("PROBE exited %d\n", code);
    return code;
}
