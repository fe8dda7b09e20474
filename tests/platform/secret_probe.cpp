// Round trip through the system credential store (run under a session bus
// with an unlocked keyring; tests/e2e/keyring_e2e.sh). Exit 0 when all held.
#include <cstdio>

#include "platform/platform.h"

int main() {
    auto& store = pf::platform::credential_store();
    int failures = 0;
    // Prints a line for each check and only counts a failure, so one run shows the result of every
    // step and the count decides the exit code.
    auto check = [&](bool ok, const char* what, const std::string& error) {
        std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", what, error.empty() ? "" : ": ", error.c_str());
        if (!ok) ++failures;
    };
    auto done = [&](const pf::Outcome<void>& out, const char* what) { check(out.is_ok(), what, out.error()); };
    // A missing entry is a success that holds nullopt, not an error. is_ok() is tested first, so
    // value() is not asked of a failed outcome.
    auto reads = [&](const pf::Outcome<std::optional<std::string>>& out, std::optional<std::string> want,
                     const char* what) { check(out.is_ok() && out.value() == want, what, out.error()); };
    const std::string service = "io.pennyfold.secret-probe", user = "conn";
    // Clears what an earlier run may have left, and checks that removing an absent entry succeeds.
    done(store.remove(service, user), "remove before (nothing there)");
    reads(store.read(service, user), std::nullopt, "missing entry reads as none");
    done(store.write(service, user, "{\"access\":\"a1\"}"), "write");
    reads(store.read(service, user), "{\"access\":\"a1\"}", "read back");
    done(store.write(service, user, "{\"access\":\"a2\"}"), "overwrite");
    reads(store.read(service, user), "{\"access\":\"a2\"}", "read the new one");
    // The service is the same, so this shows that the user is part of the key.
    reads(store.read(service, "other"), std::nullopt, "another user has none");
    done(store.remove(service, user), "remove");
    reads(store.read(service, user), std::nullopt, "gone after remove");
    return failures == 0 ? 0 : 1;
}
