/*
 * Translates GLib's TLS certificate flags to CERT_STATUS bits through a table, combining the bits
 * when several flags are set.
 */
#include "src/browser/cert_status_mapping.h"

namespace platform {
namespace {

struct FlagBit {
  GTlsCertificateFlags flag;
  int bit;
};

// Two flags share the date bit, so the result does not tell an expired certificate from one not
// yet active.
constexpr FlagBit kFlagBits[] = {
    {G_TLS_CERTIFICATE_UNKNOWN_CA, CERT_STATUS_AUTHORITY_INVALID},
    {G_TLS_CERTIFICATE_BAD_IDENTITY, CERT_STATUS_COMMON_NAME_INVALID},
    {G_TLS_CERTIFICATE_NOT_ACTIVATED, CERT_STATUS_DATE_INVALID},
    {G_TLS_CERTIFICATE_EXPIRED, CERT_STATUS_DATE_INVALID},
    {G_TLS_CERTIFICATE_REVOKED, CERT_STATUS_REVOKED},
    {G_TLS_CERTIFICATE_INSECURE, CERT_STATUS_WEAK_SIGNATURE_ALGORITHM},
    {G_TLS_CERTIFICATE_GENERIC_ERROR, CERT_STATUS_INVALID},
};

}  // namespace

cef_cert_status_t CertStatusFromTlsFlags(GTlsCertificateFlags flags) {
  int status = CERT_STATUS_NONE;
  int known = 0;
  for (const FlagBit& entry : kFlagBits) {
    known |= entry.flag;
    if (flags & entry.flag)
      status |= entry.bit;
  }
  // A flag the table lacks still yields CERT_STATUS_INVALID instead of vanishing.
  if (flags & ~known)
    status |= CERT_STATUS_INVALID;
  return static_cast<cef_cert_status_t>(status);
}

}  // namespace platform
