// Round trip through the system credential store (run under a session bus
// with an unlocked keyring; tests/e2e/keyring_e2e.sh). Exit 0 when all held.
#include <cstdio>

#include "platform/platform.h"

int main() {
    auto& store = pf::platform::credential_store();
    std::string error;
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", what, error.empty() ? "" : ": ", error.c_str());
        if (!ok) ++failures;
    };
    const std::string service = "io.pennyfold.secret-probe", user = "conn";
    check(store.remove(service, user, &error), "remove before (nothing there)");
    check(!store.read(service, user, &error) && error.empty(), "missing entry reads as none");
    check(store.write(service, user, "{\"access\":\"a1\"}", &error), "write");
    check(store.read(service, user, &error) == std::optional<std::string>("{\"access\":\"a1\"}"), "read back");
    check(store.write(service, user, "{\"access\":\"a2\"}", &error), "overwrite");
    check(store.read(service, user, &error) == std::optional<std::string>("{\"access\":\"a2\"}"), "read the new one");
    check(!store.read(service, "other", &error) && error.empty(), "another user has none");
    check(store.remove(service, user, &error), "remove");
    check(!store.read(service, user, &error) && error.empty(), "gone after remove");
    return failures == 0 ? 0 : 1;
}
