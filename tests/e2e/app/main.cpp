// The app for the end-to-end tests: the shell itself (with the driver page, or
// with its own page in pennyfold-standin),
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

#ifdef PF_E2E_OWN_PAGE
    // The app's own page and update settings, as a new user starts it.
    pf::shell::run(argc, argv);
#else
    static const pf::manifest::AssetTable page(pf::manifest::kEndToEndPage);
    pf::shell::StartOptions options;
    options.page = &page;
    const char* endpoint = std::getenv("PF_E2E_UPDATE_ENDPOINT");
    options.manifest.update_endpoint = endpoint && *endpoint ? endpoint : PF_E2E_UPDATE_ENDPOINT;
    options.manifest.updater_pubkey = PF_E2E_UPDATER_PUBKEY;
#ifdef PF_E2E_APP_VERSION
    options.manifest.version = PF_E2E_APP_VERSION;
#endif
    options.update_ca_file = PF_E2E_UPDATE_CA_FILE;
    pf::shell::run(argc, argv, options);
#endif
}
