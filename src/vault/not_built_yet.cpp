// Placeholder bodies until the service connection lands; each file that
// implements a command removes its line here.
#include "vault/commands.h"
#include "vault/pending_connect.h"
#include "vault/shell_hooks.h"

namespace pf::vault {
namespace {
Outcome<Json> not_yet() { return Outcome<Json>::fail("failed: not available in this build yet"); }
ShellHooks g_hooks;
}  // namespace

Outcome<Json> orvane_add_store(const std::optional<std::string>&, DropSignalPtr) { return not_yet(); }
Outcome<Json> orvane_connect(DropSignalPtr) { return not_yet(); }
Outcome<Json> orvane_open_link(const std::string&) { return not_yet(); }
Outcome<Json> orvane_add_cancel() { return not_yet(); }

Guarded<std::optional<PendingConnect>>& pending_connect() {
    static Guarded<std::optional<PendingConnect>> slot;
    return slot;
}
void set_shell_hooks(ShellHooks hooks) { g_hooks = std::move(hooks); }
const ShellHooks& shell_hooks() { return g_hooks; }

}  // namespace pf::vault
