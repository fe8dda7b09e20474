// The fixture of the browser-return flows: the stand-in, the test browser,
// the shell hooks recorded, and browser waits short enough for tests.
#pragma once
#include <memory>

#include "loopback_browser.h"
#include "vault/loopback_wait.h"
#include "vault_fixture.h"

namespace pf::vault::testing {

class LoopbackFlowTest : public pf::test::VaultTest {
protected:
    void SetUp() override {
        VaultTest::SetUp();
        browser = std::make_unique<FakeBrowser>(standin().ca_file());
        recorder = std::make_unique<ShellRecorder>();
        loopback::ReturnLimits limits;
        limits.sign_in = std::chrono::seconds(30);
        limits.add_store = std::chrono::seconds(30);
        limits.head = std::chrono::seconds(2);
        loopback::set_return_limits_for_tests(limits);
    }
    void TearDown() override {
        recorder.reset();
        loopback::set_return_limits_for_tests({});
        VaultTest::TearDown();
    }

    std::unique_ptr<FakeBrowser> browser;
    std::unique_ptr<ShellRecorder> recorder;
};

}  // namespace pf::vault::testing
