// Placeholder bodies until the service connection lands; each file that
// implements a command removes its line here.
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
