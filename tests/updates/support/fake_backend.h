// An updater backend whose answers tests script, with a gate that holds a
// check until the test opens it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "updates/updater.h"

namespace pf::updates::testing {

class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> g(m_);
        open_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [&] { return open_; });
    }
private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

class FakeBackend : public UpdaterBackend {
public:
    std::function<Outcome<std::optional<FoundUpdate>>(const UpdaterSettings&)> on_check =
        [](const UpdaterSettings&) { return Outcome<std::optional<FoundUpdate>>::ok(std::nullopt); };
    std::function<Outcome<std::vector<std::uint8_t>>(const FoundUpdate&, const PieceFn&)> on_download =
        [](const FoundUpdate&, const PieceFn&) { return Outcome<std::vector<std::uint8_t>>::fail("no"); };
    std::atomic<int> checks{0};
    std::atomic<int> downloads{0};
    Gate entered, release;

    // The first check opens `entered`, then waits for `release`, and finds
    // nothing; later checks find nothing at once.
    void hold_first_check() {
        on_check = [this](const UpdaterSettings&) {
            if (checks == 1) {
                entered.open();
                release.wait();
            }
            return Outcome<std::optional<FoundUpdate>>::ok(std::nullopt);
        };
    }

    Outcome<std::optional<FoundUpdate>> check(const UpdaterSettings& s) override {
        ++checks;
        return on_check(s);
    }
    Outcome<std::vector<std::uint8_t>> download(const FoundUpdate& u, const PieceFn& piece) override {
        ++downloads;
        return on_download(u, piece);
    }
};

}  // namespace pf::updates::testing
