// The renderer path: the engine's DMA-BUF renderer gives no WebGL (a blank
// or frozen view) where it has no GPU buffers to share: no DRI render node
// that GBM can open, or an X server without DRI3 (Xvfb, many remote and
// virtual displays). There the views draw without it; elsewhere the engine's
// default stays, with its hardware acceleration.
#include "platform/gtk/render_path.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "platform/platform.h"

namespace pf::platform::gtk {
namespace {

constexpr const char kEngineVariable[] = "WEBKIT_DISABLE_DMABUF_RENDERER";
// Set only by restart_on_other_path, for the copy it starts.
constexpr const char kSecondTry[] = "PENNYFOLD_RENDER_PATH";

// The variables with which a user picks the engine's drawing themselves.
constexpr const char* kUserVariables[] = {kEngineVariable, "WEBKIT_DISABLE_COMPOSITING_MODE",
                                          "WEBKIT_DMABUF_RENDERER_FORCE_SHM", "LIBGL_ALWAYS_SOFTWARE"};

const char* path_name(RenderPath path) { return path == RenderPath::DmaBuf ? "dmabuf" : "no-dmabuf"; }

void take(RenderPath path) {
    if (path == RenderPath::NoDmaBuf) ::setenv(kEngineVariable, "1", 1);
    else ::unsetenv(kEngineVariable);
}

// A render node GBM can make buffers on, or "" with why there is none. GBM is
// opened at run time: the engine links it wherever it can use it.
std::string usable_render_node(std::string& why) {
    void* gbm = dlopen("libgbm.so.1", RTLD_NOW | RTLD_LOCAL);
    using Create = void* (*)(int);
    using Destroy = void (*)(void*);
    auto create = gbm ? reinterpret_cast<Create>(dlsym(gbm, "gbm_create_device")) : nullptr;
    auto destroy = gbm ? reinterpret_cast<Destroy>(dlsym(gbm, "gbm_device_destroy")) : nullptr;
    std::string found;
    why = "no DRI render node";
    if (DIR* dir = opendir("/dev/dri")) {
        while (dirent* entry = readdir(dir)) {
            if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
            std::string node = std::string("/dev/dri/") + entry->d_name;
            int fd = open(node.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                why = node + " cannot be opened";
                continue;
            }
            void* device = create ? create(fd) : nullptr;
            if (device) {
                destroy(device);
                found = node;
            } else {
                why = create ? "GBM cannot use " + node : "no GBM library";
            }
            close(fd);
            if (!found.empty()) break;
        }
        closedir(dir);
    }
    if (gbm) dlclose(gbm);
    return found;
}

// False only on an X display that lacks DRI3; other displays have no such need.
bool display_shares_buffers() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        int opcode = 0, event = 0, error = 0;
        return XQueryExtension(gdk_x11_display_get_xdisplay(display), "DRI3", &opcode, &event, &error);
    }
#endif
    return true;
}

}  // namespace

RenderChoice choose_render_path() {
    RenderChoice choice;
    if (const char* again = std::getenv(kSecondTry)) {
        choice.path = std::strcmp(again, path_name(RenderPath::NoDmaBuf)) == 0 ? RenderPath::NoDmaBuf
                                                                               : RenderPath::DmaBuf;
        choice.switched = true;
        choice.why = "the second try, after the first path failed";
        ::unsetenv(kSecondTry);
        take(choice.path);
        return choice;
    }
    for (const char* name : kUserVariables) {
        if (const char* value = std::getenv(name)) {
            choice.user_set = true;
            choice.why = std::string("as the user set ") + name + "=" + value;
            const char* engine = std::getenv(kEngineVariable);
            choice.path = engine && std::strcmp(engine, "0") != 0 ? RenderPath::NoDmaBuf : RenderPath::DmaBuf;
            return choice;
        }
    }
    std::string node_why;
    std::string node = usable_render_node(node_why);
    bool dri3 = display_shares_buffers();
    if (!node.empty() && dri3) {
        choice.why = "GPU buffers on " + node;
    } else {
        choice.path = RenderPath::NoDmaBuf;
        choice.why = node.empty() ? node_why : std::string();
        if (!dri3) choice.why += std::string(choice.why.empty() ? "" : "; ") + "the X server has no DRI3";
    }
    take(choice.path);
    return choice;
}

std::string render_path_line(const RenderChoice& choice) {
    return std::string("renderer ") + path_name(choice.path) + " (" + choice.why + ")";
}

void restart_on_other_path(const RenderChoice& choice, const std::vector<std::string>& argv) {
    RenderPath other = choice.path == RenderPath::DmaBuf ? RenderPath::NoDmaBuf : RenderPath::DmaBuf;
    ::setenv(kSecondTry, path_name(other), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    keep_instance_lock_across_exec(true);
    execv("/proc/self/exe", args.data());
    keep_instance_lock_across_exec(false);
    ::unsetenv(kSecondTry);
}

}  // namespace pf::platform::gtk
