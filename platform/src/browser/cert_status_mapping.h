// Maps the engine's certificate verification flags to the certificate
// status bits of cef_ssl_info.h.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_BROWSER_CERT_STATUS_MAPPING_H_
#define PLATFORM_SRC_BROWSER_CERT_STATUS_MAPPING_H_

#include <gio/gio.h>

#include "include/cef_ssl_info.h"

namespace platform {

// Every flag that is set gives its bit; flags without a counterpart give
// CERT_STATUS_INVALID, so that no failure reads as a clean status.
cef_cert_status_t CertStatusFromTlsFlags(GTlsCertificateFlags flags);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CERT_STATUS_MAPPING_H_
