// The app for the end-to-end tests: the shell itself (with the driver page, or
// with its own page in pennyfold-standin),
// reaching the stand-in service named by PF_E2E_SERVICE_URL and trusting
// PF_E2E_SERVICE_CA (both only honoured by builds for the loopback stand-in).
#include <cstdlib>

#include "shell/run.h"
#include "vault/http_client.h"
#include "vault/service_address.h"

int main(int argc, char** argv) {
    if (const char* url = std::getenv("PF_E2E_SERVICE_URL"); url && *url) pf::vault::set_service_url_for_tests(url);
    if (const char* ca = std::getenv("PF_E2E_SERVICE_CA"); ca && *ca) pf::vault::set_ca_file_for_tests(ca);
    pf::shell::run(argc, argv);
}
