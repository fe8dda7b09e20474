/*
 * Builds the handler that answers the windows' requests from a folder on disk. Each request has
 * its query cut off, its path checked and its file read whole into memory; a refused path and a
 * file that cannot be opened give the same 404.
 */
#include "shell/page_files.h"

#include <fstream>
#include <sstream>

namespace pf::shell {
namespace {

std::string content_type(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
        {".json", "application/json"}, {".png", "image/png"}, {".svg", "image/svg+xml"},
        {".jpg", "image/jpeg"}, {".webp", "image/webp"}, {".woff2", "font/woff2"},
        {".glb", "model/gltf-binary"}, {".mp4", "video/mp4"}, {".txt", "text/plain"},
    };
    for (const auto& [ext, type] : kTypes) {
        // Compares the end of the path, case included: "/a.png" is image/png, "/a.PNG" falls
        // through to the general type below.
        const std::string e = ext;
        if (path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0) return type;
    }
    return "application/octet-stream";
}

// Plain path segments only: no "..", no empty or hidden tricks, no escapes.
bool safe_path(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // The path is joined to the folder undecoded, so an escape such as %2e is refused, not
    // interpreted. Two dots are refused anywhere, even inside a name like "/a..b.js".
    if (path.find("..") != std::string::npos || path.find('%') != std::string::npos ||
        path.find('\\') != std::string::npos || path.find("//") != std::string::npos)
        return false;
    return true;
}

}  // namespace

platform::AssetHandler page_folder_handler(const std::string& folder, const std::string& csp) {
    // Folder and policy are captured by value, so the handler can outlive the caller's strings.
    return [folder, csp](const platform::AssetRequest& req) {
        platform::AssetResponse res;
        std::string path = req.path.empty() || req.path == "/" ? "/index.html" : req.path;
        // Done before the check, so "/app.js?v=%20" is looked up as "/app.js" and not refused for
        // its percent sign.
        if (auto q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
        if (!safe_path(path)) {
            res.status = 404;
            res.content_type = "text/plain";
            return res;
        }
        std::ifstream in(folder + path, std::ios::binary);
        if (!in) {
            res.status = 404;
            res.content_type = "text/plain";
            return res;
        }
        std::ostringstream body;
        body << in.rdbuf();
        res.body = body.str();
        res.content_type = content_type(path);
        // The policy is sent with the page itself, which it governs; scripts and images go
        // without.
        if (res.content_type == "text/html") res.headers.push_back({"Content-Security-Policy", csp});
        return res;
    };
}

}  // namespace pf::shell
