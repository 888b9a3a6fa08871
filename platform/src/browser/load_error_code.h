// Maps the web engine's load failures to the error numbers of
// cef_urlrequest_types.h.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_BROWSER_LOAD_ERROR_CODE_H_
#define PLATFORM_SRC_BROWSER_LOAD_ERROR_CODE_H_

#include <gio/gio.h>
#include <glib.h>

#include "include/cef_urlrequest_types.h"

namespace platform {

// ERR_NONE for failures that are no error to report (a navigation the
// engine replaced by a download or a policy change); ERR_FAILED for
// anything not in the table.
cef_errorcode_t LoadErrorCode(const GError* error);

// The error of a certificate that failed verification.
cef_errorcode_t CertificateErrorCode(GTlsCertificateFlags errors);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_LOAD_ERROR_CODE_H_
