// Network error numbers (cef_urlrequest_types.h) of the GLib, GIO, TLS and
// libsoup errors a request can end with.
//
// Threading: any thread; pure functions.
#ifndef PLATFORM_SRC_NET_NET_ERROR_MAPPING_H_
#define PLATFORM_SRC_NET_NET_ERROR_MAPPING_H_

#include <gio/gio.h>

#include "include/cef_urlrequest_types.h"

namespace platform::net {

// What the request knew when it failed, for errors that mean different
// things at different stages.
struct ErrorContext {
  // True once the connection to the server (or proxy) was made: a time-out
  // before that is a connect time-out.
  bool connected = false;
  // Problems libsoup found with the server's certificate, if any.
  GTlsCertificateFlags certificate_errors = G_TLS_CERTIFICATE_NO_FLAGS;
};

// ERR_FAILED for errors without a closer number; ERR_NONE for no error.
cef_errorcode_t NetErrorFromGError(const GError* error,
                                   const ErrorContext& context);

// The most telling number of a certificate's problems; ERR_CERT_INVALID
// when none is set.
cef_errorcode_t NetErrorFromCertificateFlags(GTlsCertificateFlags flags);

}  // namespace platform::net

#endif  // PLATFORM_SRC_NET_NET_ERROR_MAPPING_H_
