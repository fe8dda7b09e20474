#include <filesystem>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/update_env.h"
#include "updates/commands.h"
#include "updates/install.h"

namespace pf::updates {
namespace {

namespace fs = std::filesystem;
using testing::UpdateEnv;

// The whole road: the host offers a newer signed build, the check finds and
// downloads it, restart_app installs it and the process becomes the new
// program. It runs in a child process, since the restart replaces it.
TEST(RestartIntoNewBuild, FindsDownloadsVerifiesInstallsAndRestarts) {
    UpdateEnv env;
    const fs::path tree = env.keys_dir.path() / "tree";
    const fs::path marker = env.keys_dir.path() / "marker";
    const fs::path root = env.keys_dir.path() / "app";
    fs::create_directories(tree / "bin");
    testing::write_text(tree / "bin" / "pennyfold", "#!/bin/sh\necho \"0.3.0 $$ $*\" > \"$PF_TEST_MARKER\"\n");
    fs::permissions(tree / "bin" / "pennyfold", fs::perms::owner_all);
    const fs::path out = env.keys_dir.path() / "out";
    testing::run(std::string(PF_SOURCE_DIR) + "/tests/updates/support/make_update.sh '" + tree.string() + "' 0.3.0 '" +
                 (env.keys_dir.path() / "key.sec").string() + "' '" + env.host.url("/files") + "' '" + out.string() +
                 "'");
    env.host.put("latest.json", testing::read_text(out / "latest.json"));
    env.host.put("pennyfold-0.3.0.tar", testing::read_text(out / "pennyfold-0.3.0.tar"));
    env.host.route(testing::kLatest, {{"file", "latest.json"}});
    env.host.route("/files/pennyfold-0.3.0.tar", {{"file", "pennyfold-0.3.0.tar"}});
    ::setenv("PF_TEST_MARKER", marker.c_str(), 1);

    const pid_t child = ::fork();
    if (child == 0) {
        auto status = check_update(env.updates, env.config);
        if (status.dump() != R"({"state":"ready","version":"0.3.0"})") ::_exit(10);
        ArchiveInstaller installer(root);
        restart_app(env.updates, installer);  // returns only when it failed
        ::_exit(11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The same process, now the new build.
    EXPECT_EQ(testing::read_text(marker), "0.3.0 " + std::to_string(child) + " \n");
    EXPECT_EQ(fs::read_symlink(root / "current"), fs::path("versions/0.3.0"));
}

}  // namespace
}  // namespace pf::updates
