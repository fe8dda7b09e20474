/*
 * Drives the archive installer end to end on real temporary folders: signed tar archives go in,
 * and the checks read back the version folders, the "current" link, file modes and leftovers. The
 * fixture starts from an installed older version, so a refused install can be shown to have
 * changed nothing. Further tests fork a child that replaces itself through exec_program, since
 * that call does not return on success, and judge it by its exit status or output. The last ones
 * take an archive built by the shell script through manifest parsing and install, and check when
 * an installed copy is preferred over the running version.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include "support/standin.h"
#include "support/tar_writer.h"
#include "updates/archive.h"
#include "updates/commands.h"
#include "updates/install.h"
#include "updates/updater.h"

namespace pf::updates {
namespace {

namespace fs = std::filesystem;
using testing::make_tar;
using testing::read_text;
using testing::TarEntry;

// Smallest archive content that installs: the program at the path the installer looks for, as a
// regular file ('0') with its execute bits set.
const TarEntry kProgram{"bin/pennyfold", "#!/bin/sh\necho new\n", '0', 0755};

// Each test gets its own install root with 0.2.0-beta.4 as the current version, plus a signing key
// kept in a separate folder so that key files never show up beside the installed app.
class Install : public ::testing::Test {
protected:
    Install() : key_(keys_.path()) {
        root_ = dir_.path() / "app";
        // The running version, installed earlier.
        fs::create_directories(root_ / "versions" / "0.2.0-beta.4" / "bin");
        testing::write_text(root_ / "versions" / "0.2.0-beta.4" / "bin" / "pennyfold", "old");
        fs::create_symlink("versions/0.2.0-beta.4", root_ / "current");
    }
    // Signs the archive as a file on disk and hands over the same bytes in memory, so the
    // signature matches whatever the archive holds, even a broken one. The version announced and
    // the version inside the signed text are separate arguments, which lets a test make them
    // disagree under a valid signature.
    ReadyUpdate ready(const std::vector<std::uint8_t>& archive, const std::string& version = "0.3.0",
                      const std::string& signed_version = "0.3.0") {
        const fs::path f = keys_.path() / "update.tar";
        testing::write_text(f, testing::as_text(archive));
        ReadyUpdate r;
        r.update.version = version;
        r.update.signature = key_.sign(f, "timestamp:1\tversion:" + signed_version);
        r.update.settings.pubkey = key_.pubkey_base64();
        r.update.settings.require_signed_version = true;
        r.bytes = archive;
        return r;
    }
    // The directory listing also returns names that start with a dot, so a leftover ".incoming-"
    // folder fails this check just as an extra version does.
    void expect_old_version_untouched() {
        EXPECT_EQ(fs::read_symlink(root_ / "current"), fs::path("versions/0.2.0-beta.4"));
        EXPECT_EQ(read_text(root_ / "current" / "bin" / "pennyfold"), "old");
        EXPECT_FALSE(fs::exists(root_ / "versions" / "0.3.0"));
        for (const auto& e : fs::directory_iterator(root_ / "versions"))
            EXPECT_EQ(e.path().filename(), "0.2.0-beta.4") << "left over: " << e.path();
    }
    // Declaration order matters: key_ is built from keys_.path(), so keys_ must come before it.
    testing::TempDir dir_, keys_;
    testing::SigningKey key_;
    fs::path root_;
};

TEST_F(Install, UnpacksANewVersionAndSwitchesTheLink) {
    ArchiveInstaller installer(root_);
    // "bin" has its own directory entry ('5') while "share" has none, so the installer must also
    // create parents that the archive doesn't list.
    auto archive = make_tar({{"bin", "", '5', 0755}, kProgram, {"share/readme.txt", "hello", '0', 0666}});
    auto done = installer.install(ready(archive));
    ASSERT_TRUE(done.is_ok()) << done.error();
    // The path handed back runs through the link, not through versions/0.3.0.
    EXPECT_EQ(done.value(), (root_ / "current" / "bin" / "pennyfold").string());
    EXPECT_EQ(fs::read_symlink(root_ / "current"), fs::path("versions/0.3.0"));
    EXPECT_EQ(read_text(root_ / "current" / "bin" / "pennyfold"), kProgram.data);
    struct stat st {};
    ASSERT_EQ(::stat((root_ / "current" / "share" / "readme.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // never writable by others
    ASSERT_EQ(::stat(done.value().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The old version stays on disk.
    EXPECT_EQ(read_text(root_ / "versions" / "0.2.0-beta.4" / "bin" / "pennyfold"), "old");
}

// Every case runs against the same root, so each refusal must leave it as clean as the one before
// found it.
TEST_F(Install, FailuresLeaveTheRunningVersionAlone) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> archive;
        std::string signed_version;
        bool tamper;
    };
    auto cut = make_tar({kProgram, {"share/big", std::string(3000, 'z')}});
    // Tar works in 512-byte blocks: the program's header and its one data block take 1024 bytes,
    // so the second header would end at 1536 and the cut at 1500 falls inside it.
    cut.resize(1500);
    auto bad_sum = make_tar({kProgram});
    // Turns the first letter of the name from 'b' to 'c', so the header no longer adds up to its
    // stored checksum. The signature is made afterwards and still matches, which leaves the
    // refusal to the tar reader.
    bad_sum[0] ^= 1;
    const std::vector<Case> cases = {
        {"climbs out", make_tar({kProgram, {"../evil", "x"}}), "0.3.0", false},
        {"absolute name", make_tar({kProgram, {"/tmp/evil", "x"}}), "0.3.0", false},
        {"symlink", make_tar({{"bin/pennyfold", "", '2', 0777, "/bin/sh"}}), "0.3.0", false},
        {"hard link", make_tar({kProgram, {"x", "", '1', 0644, "bin/pennyfold"}}), "0.3.0", false},
        {"no program", make_tar({{"share/readme.txt", "hello"}}), "0.3.0", false},
        {"program not executable", make_tar({{"bin/pennyfold", "x", '0', 0644}}), "0.3.0", false},
        {"cut short", cut, "0.3.0", false},
        {"damaged header", bad_sum, "0.3.0", false},
        {"not a tar", std::vector<std::uint8_t>(600, 'q'), "0.3.0", false},
        {"signed for another version", make_tar({kProgram}), "0.3.1", false},
        {"changed after signing", make_tar({kProgram}), "0.3.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveInstaller installer(root_);
        ReadyUpdate r = ready(c.archive, "0.3.0", c.signed_version);
        // Byte 600 lies past the 512-byte header and the 19 bytes of program text, in the padding
        // of the data block. Unpacking would give the same files, so only the signature check can
        // notice the change.
        if (c.tamper) r.bytes[600] ^= 1;
        auto done = installer.install(r);
        EXPECT_FALSE(done.is_ok());
        if (!done.is_ok()) {
            EXPECT_FALSE(done.error().empty());
        }
        expect_old_version_untouched();
        // "../evil" taken from the install root would land here; taken from a folder inside
        // versions, it would land in versions, where the listing above finds it.
        EXPECT_FALSE(fs::exists(dir_.path() / "evil"));
    }
}

TEST_F(Install, LeavesNoUnpackedFolderBehind) {
    // Folders of installs killed while unpacking: this process's own, and
    // one of a process that has ended.
    pid_t ended = ::fork();
    // The child leaves through _exit so that it runs none of the test program's exit handlers.
    // Waiting for it matters too: until it is reaped, its process id still exists.
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    for (const std::string pid : {std::to_string(ended), std::to_string(::getpid())}) {
        fs::create_directories(root_ / "versions" / (".incoming-0.2.9-" + pid) / "bin");
        testing::write_text(root_ / "versions" / (".incoming-0.2.9-" + pid) / "bin" / "pennyfold", "half");
    }
    // One of a process still running is its own.
    const fs::path running = root_ / "versions" / (".incoming-0.3.1-" + std::to_string(::getppid()));
    // The parent process is certainly alive during the test, so its id stands for another install
    // in progress.
    fs::create_directories(running);
    ArchiveInstaller installer(root_);
    const auto archive = make_tar({kProgram});
    // A failed install clears the stale folders too.
    ASSERT_FALSE(installer.install(ready(make_tar({{"share/readme.txt", "hello"}}))).is_ok());
    EXPECT_TRUE(fs::exists(running));
    // The folder has to go before the next check, which accepts nothing in versions but the old
    // version.
    fs::remove(running);
    expect_old_version_untouched();

    // "current" a folder: the switch is refused and the new version is not
    // left unpacked.
    fs::remove(root_ / "current");
    fs::create_directories(root_ / "current" / "bin");
    testing::write_text(root_ / "current" / "bin" / "pennyfold", "old");
    EXPECT_FALSE(installer.install(ready(archive)).is_ok());
    EXPECT_FALSE(fs::exists(root_ / "versions" / "0.3.0"));
    EXPECT_EQ(read_text(root_ / "current" / "bin" / "pennyfold"), "old");
}

TEST_F(Install, RestartAppInstallsOnTheBlockingPoolAndKeepsTheUpdateAfterAFailure) {
    // Keeps the real install but only records the program in restart, because really executing it
    // would replace the test process.
    struct NoExec : ArchiveInstaller {
        using ArchiveInstaller::ArchiveInstaller;
        std::string program;
        pf::Outcome<void> restart(const std::string& p) override {
            program = p;
            return pf::Outcome<void>::ok();
        }
    } installer(root_);
    Updates updates;
    std::vector<std::string> lines;
    updates.log = [&](const std::string& l) { lines.push_back(l); };
    *updates.ready_update.lock() = ready(make_tar({{"share/x", "no program"}}));
    auto failed = restart_app(updates, installer);
    ASSERT_FALSE(failed.is_ok());
    // The page gets the line the log gets, with the installer's own text.
    const std::string prefix = "the update didn't install: ";
    EXPECT_EQ(lines.back(), failed.error());
    EXPECT_EQ(failed.error().rfind(prefix, 0), 0u);
    EXPECT_GT(failed.error().size(), prefix.size());
    EXPECT_EQ(ready_version(updates), "0.3.0");
    expect_old_version_untouched();

    *updates.ready_update.lock() = ready(make_tar({kProgram}));
    ASSERT_TRUE(restart_app(updates, installer).is_ok());
    EXPECT_EQ(installer.program, (root_ / "current" / "bin" / "pennyfold").string());
    // Success uses the waiting update up, whereas the failure above left it in place for another
    // try.
    EXPECT_EQ(ready_version(updates), std::nullopt);
}

// A flock lock belongs to the open file description and survives exec for as long as a descriptor
// to it stays open. If exec_program let this one through, the new program would be locked out by
// its own process.
TEST(ExecProgram, TheNewProgramDoesNotInheritLocksOrSockets) {
    testing::TempDir dir;
    const std::string lock = (dir.path() / "instance.lock").string();
    pid_t child = ::fork();
    if (child == 0) {
        // Hold a lock on a descriptor without close-on-exec, as a single
        // instance guard might, then restart into a program that wants it.
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        // Exit codes tell the failures apart: 90 means the lock was never taken, 91 below means
        // exec_program returned, and flock -n gives 1 when the lock is held.
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(90);
        exec_program("/usr/bin/flock", {"-n", lock, "true"});
        ::_exit(91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // flock got the lock: the old descriptor closed
}

TEST(ExecProgram, TheNewProgramStartsWithNoSignalsBlockedOrIgnored) {
    // The new program copies its own /proc status (exec'd straight from the
    // shell, so no forking shell stands between) and the parent reads the masks.
    const fs::path out = fs::temp_directory_path() /
                         ("pf-exec-status-" + std::to_string(::getpid()));
    pid_t child = ::fork();
    if (child == 0) {
        // Blocked signals and ignored signals both carry over an exec, so the child sets up one of
        // each for exec_program to undo.
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &block, nullptr);
        ::signal(SIGINT, SIG_IGN);
        exec_program("/bin/sh", {"-c", "exec cat /proc/self/status > '" + out.string() + "'"});
        ::_exit(91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    std::string line, blocked, ignored;
    while (std::getline(in, line)) {
        // The label is 7 characters long; the tab left in front of the digits is skipped by
        // stoull.
        if (line.rfind("SigBlk:", 0) == 0) blocked = line.substr(7);
        if (line.rfind("SigIgn:", 0) == 0) ignored = line.substr(7);
    }
    fs::remove(out);
    // The C library keeps the signals between 32 and SIGRTMIN for itself and
    // refuses to change them; whatever the test's parent left there stays.
    auto mask = [](const std::string& hex) {
        // If a line was not found the string is empty and stoull throws, so missing output fails
        // the test instead of reading as a zero mask.
        std::uint64_t m = std::stoull(hex, nullptr, 16);
        // Signal n is bit n - 1: SIGINT (2) would show as 0x2 and SIGTERM (15) as 0x4000. With
        // SIGRTMIN at 34 the loop clears only the bits of 32 and 33.
        for (int sig = 32; sig < SIGRTMIN; ++sig) m &= ~(std::uint64_t{1} << (sig - 1));
        return m;
    };
    EXPECT_EQ(mask(blocked), 0u) << blocked;
    EXPECT_EQ(mask(ignored), 0u) << ignored;
}

TEST(ExecProgram, ReportsAProgramThatCannotStart) {
    // exec_program comes back only when the start failed, and its return value is then the
    // system's error text.
    EXPECT_NE(exec_program("/nonexistent/pennyfold").find("No such file"), std::string::npos);
}

TEST(DefaultInstallRoot, UnderTheDataFolder) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(default_install_root("io.dovrin.lumiskpevex"), fs::path("/data/home/io.dovrin.lumiskpevex/app"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative XDG_DATA_HOME is ignored, so the path falls back to .local/share under HOME.
    EXPECT_EQ(default_install_root("id"), fs::path("/home/u/.local/share/id/app"));
}

}  // namespace
}  // namespace pf::updates

namespace pf::updates {
namespace {

TEST(MakeUpdate, TheScriptsArchiveInstallsWithItsManifestAndSignature) {
    namespace fs = std::filesystem;
    testing::TempDir dir;
    testing::SigningKey key(dir.path());
    const fs::path tree = dir.path() / "tree";
    // 6 + 120 + 9 = 135 characters, more than the 100 bytes of a tar header's name field.
    const std::string deep = "share/" + std::string(120, 'd') + "/file.txt";  // needs a long-name header
    fs::create_directories(tree / "bin");
    fs::create_directories((tree / deep).parent_path());
    testing::write_text(tree / "bin" / "pennyfold", "#!/bin/sh\n");
    // The installer refuses a program without execute permission, and write_text alone is not
    // relied on to set it.
    fs::permissions(tree / "bin" / "pennyfold", fs::perms::owner_all);
    testing::write_text(tree / deep, "deep");
    const fs::path out = dir.path() / "out";
    testing::run(std::string(PF_SOURCE_DIR) + "/tests/updates/support/make_update.sh '" + tree.string() +
                 "' 0.3.0 '" + (dir.path() / "key.sec").string() + "' https://h/files '" + out.string() + "'");
    auto manifest = nlohmann::json::parse(testing::read_text(out / "latest.json"));
    UpdaterSettings settings;
    // Older than the 0.3.0 on offer, so the manifest counts as an update.
    settings.app_version = "0.2.0-beta.4";
    settings.pubkey = key.pubkey_base64();
    auto found = read_update_manifest(manifest.dump(), settings);
    ASSERT_TRUE(found.is_ok()) << found.error();
    // Two layers: the outcome says the manifest could be read, the optional inside says whether it
    // offers an update.
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->url, "https://h/files/pennyfold-0.3.0.tar");
    ReadyUpdate ready{*found.value(), testing::read_bytes(out / "pennyfold-0.3.0.tar")};
    ArchiveInstaller installer(dir.path() / "app");
    auto done = installer.install(ready);
    ASSERT_TRUE(done.is_ok()) << done.error();
    EXPECT_EQ(testing::read_text(dir.path() / "app" / "current" / deep), "deep");
}

}  // namespace
}  // namespace pf::updates

namespace pf::updates {
namespace {

TEST(NewerInstalledProgram, OnlyWhenCurrentIsNewerAndRunnable) {
    namespace fs = std::filesystem;
    testing::TempDir dir;
    const fs::path root = dir.path() / "app";
    EXPECT_EQ(newer_installed_program(root, "0.2.0-beta.4"), std::nullopt);  // nothing installed
    // All three versions are made runnable, so in the loop below only the version number decides.
    for (const char* v : {"0.2.0-beta.3", "0.2.0-beta.4", "0.3.0"}) {
        fs::create_directories(root / "versions" / v / "bin");
        testing::write_text(root / "versions" / v / "bin" / "pennyfold", "#!/bin/sh\n");
        fs::permissions(root / "versions" / v / "bin" / "pennyfold", fs::perms::owner_all);
    }
    struct Case {
        const char* current;
        std::optional<std::string> want;
    };
    const std::string program = (root / "current" / "bin" / "pennyfold").string();
    const Case cases[] = {{"0.2.0-beta.3", std::nullopt}, {"0.2.0-beta.4", std::nullopt}, {"0.3.0", program}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // create_symlink fails on an existing name, so the old link goes first; in the first round
        // there is none, and remove simply returns false.
        fs::remove(root / "current");
        fs::create_symlink(fs::path("versions") / c.current, root / "current");
        EXPECT_EQ(newer_installed_program(root, "0.2.0-beta.4"), c.want);
    }
    // "current" still points at 0.3.0 from the last round, so losing the execute bit is the only
    // difference from the case that was accepted.
    fs::permissions(root / "versions" / "0.3.0" / "bin" / "pennyfold", fs::perms::owner_read);
    EXPECT_EQ(newer_installed_program(root, "0.2.0-beta.4"), std::nullopt);  // not runnable
}

}  // namespace
}  // namespace pf::updates
