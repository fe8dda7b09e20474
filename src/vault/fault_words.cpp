// The page reads a fault by its word alone (web/data/faults.ts): a word only
// the shell knows reaches the page as "failed", one only the page knows is
// never sent. Both lists are the same, in the same order, or the build stops.
#include <algorithm>

#include "vault/faults.h"
#include "vault/page_fault_words.h"

namespace pf::vault {

static_assert(std::ranges::equal(kFaultWords, detail::kPageFaultWords),
              "src/vault/faults.h and web/data/faults.ts name different fault words");

}  // namespace pf::vault
