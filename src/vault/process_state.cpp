// The connection's process-wide state: the one sign-in that may be waiting
// for its loopback answer, and the hooks the shell installs at start-up.
#include "vault/commands.h"
#include "vault/pending_connect.h"
#include "vault/shell_hooks.h"

namespace pf::vault {
namespace {
ShellHooks g_hooks;
}  // namespace

Guarded<std::optional<PendingConnect>>& pending_connect() {
    static Guarded<std::optional<PendingConnect>> slot;
    return slot;
}
void set_shell_hooks(ShellHooks hooks) { g_hooks = std::move(hooks); }
const ShellHooks& shell_hooks() { return g_hooks; }

}  // namespace pf::vault
