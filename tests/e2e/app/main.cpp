// The app for the end-to-end tests: the shell itself (with the driver page, or
// with its own page in pennyfold-standin and pennyfold-standin-next),
// reaching the stand-in service named by PF_E2E_SERVICE_URL and trusting
// PF_E2E_SERVICE_CA (both only honoured by builds for the loopback stand-in),
// with an update configuration of its own: the download host named by
// PF_E2E_UPDATE_ENDPOINT when set (it listens on a port chosen when it starts),
// the key and authority made at configure time.
#include <cstdlib>

#include "manifest/asset_table.h"
#include "shell/run.h"
#include "vault/http_client.h"
#include "vault/service_address.h"

#ifndef PF_E2E_OWN_PAGE
namespace pf::manifest {
extern const AssetTableData kEndToEndPage;
}  // namespace pf::manifest
#endif

int main(int argc, char** argv) {
    if (const char* url = std::getenv("PF_E2E_SERVICE_URL"); url && *url) pf::vault::set_service_url_for_tests(url);
    if (const char* ca = std::getenv("PF_E2E_SERVICE_CA"); ca && *ca) pf::vault::set_ca_file_for_tests(ca);

    pf::shell::StartOptions options;
#ifndef PF_E2E_OWN_PAGE
    static const pf::manifest::AssetTable page(pf::manifest::kEndToEndPage);
    options.page = &page;
#endif
    const char* endpoint = std::getenv("PF_E2E_UPDATE_ENDPOINT");
    const bool host_named = endpoint && *endpoint;
#ifdef PF_E2E_OWN_PAGE
    // The app's own page and update settings, as a new user starts it, unless
    // a test names a download host: then this build's test key and authority.
    const bool test_updates = host_named;
#else
    const bool test_updates = true;
#endif
    if (test_updates) {
        options.manifest.update_endpoint = host_named ? endpoint : PF_E2E_UPDATE_ENDPOINT;
        options.manifest.updater_pubkey = PF_E2E_UPDATER_PUBKEY;
        options.update_ca_file = PF_E2E_UPDATE_CA_FILE;
    }
#ifdef PF_E2E_APP_VERSION
    options.manifest.version = PF_E2E_APP_VERSION;
#endif
    pf::shell::run(argc, argv, options);
}
