#include "src/browser/load_error_code.h"

#include <webkit2/webkit2.h>

#include <cstddef>

#include "src/net/net_error_mapping.h"

namespace platform {
namespace {

struct ErrorEntry {
  int code;
  cef_errorcode_t cef;
};

constexpr ErrorEntry kNetworkErrors[] = {
    {WEBKIT_NETWORK_ERROR_CANCELLED, ERR_ABORTED},
    {WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, ERR_FILE_NOT_FOUND},
    {WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, ERR_UNKNOWN_URL_SCHEME},
};

constexpr ErrorEntry kPolicyErrors[] = {
    // The navigation went on as something else (a download, a rewrite).
    {WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, ERR_NONE},
    {WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, ERR_DISALLOWED_URL_SCHEME},
    {WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, ERR_UNSAFE_PORT},
    {WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, ERR_BLOCKED_BY_RESPONSE},
};

template <size_t N>
cef_errorcode_t Lookup(const ErrorEntry (&table)[N], int code) {
  for (const ErrorEntry& entry : table) {
    if (entry.code == code)
      return entry.cef;
  }
  return ERR_FAILED;
}

}  // namespace

cef_errorcode_t LoadErrorCode(const GError* error) {
  if (!error)
    return ERR_FAILED;
  if (error->domain == WEBKIT_NETWORK_ERROR)
    return Lookup(kNetworkErrors, error->code);
  if (error->domain == WEBKIT_POLICY_ERROR)
    return Lookup(kPolicyErrors, error->code);
  // Everything else comes from the network stack (GIO, TLS, libsoup),
  // which URL requests map the same way. The engine does not say whether
  // a time-out came before the connection, so it counts as a plain one.
  net::ErrorContext context;
  context.connected = true;
  const cef_errorcode_t code = net::NetErrorFromGError(error, context);
  return code == ERR_NONE ? ERR_FAILED : code;
}

cef_errorcode_t CertificateErrorCode(GTlsCertificateFlags errors) {
  return net::NetErrorFromCertificateFlags(errors);
}

}  // namespace platform
