// The update's minisign files: the public key, the signature file with its
// trusted comment, and the version the comment signs.
#include "fuzz_rule.h"
#include "updates/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto text = pf::fuzz::text_of(data, size);
    pf::updates::parse_minisign_key(text);
    auto sig = pf::updates::parse_minisign_signature(text);
    if (sig.is_ok()) pf::updates::signed_version(sig.value().trusted_comment);
    pf::updates::signed_version(text);
    return 0;
}
