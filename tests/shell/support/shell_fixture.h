// A shell over the headless app: windows made from the manifest, the
// dispatcher registered, folders in a fresh temporary place, and the
// lifecycle log of this test program read back line by line.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "manifest/app_manifest.h"
#include "platform/headless/headless.h"
#include "shell/context.h"
#include "updates/updates.h"

namespace pf::test {

// The one log folder of this process (the log folder is set once).
const std::string& test_log_folder();

// The messages logged since construction (the time and pid part cut off).
class LogTail {
public:
    LogTail();
    std::vector<std::string> lines() const;
private:
    std::size_t start_ = 0;
};

struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // A page's call from `label`, pumping the main thread until it answers.
    platform::headless::CallResultPtr call(const std::string& command, const nlohmann::json& args = {},
                                           const std::string& label = "main");
    void pump();

    TempDir dir;
    std::string config_dir, data_dir;
    std::unique_ptr<platform::headless::HeadlessApp> app;
    updates::Updates updates;
    manifest::AppManifest manifest;
    shell::Shell shell;
    std::unique_ptr<LogTail> log;
};

}  // namespace pf::test
