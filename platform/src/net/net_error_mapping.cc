/*
 * Translates a GError into one network error number, using the request's state where domain and
 * code alone do not decide. NetErrorFromGError settles bad certificates and early time-outs first,
 * then scans a table keyed by domain and code. Certificate failures go through a second table,
 * searched by flag bits. Both tables are constant and the first matching row wins, so the order of
 * rows and of the checks before the scan is part of the result.
 */
#include "src/net/net_error_mapping.h"

#include <libsoup/soup.h>

#include <iterator>

namespace platform::net {
namespace {

struct ErrorEntry {
  // A function rather than a value, because GLib assigns quark numbers at run time and a constexpr
  // table cannot hold them.
  GQuark (*domain)();
  int code;
  cef_errorcode_t error;
};

// Domain and code must both match, since the domains number their codes independently. A new row
// can go anywhere as long as no earlier row has the same pair; a later duplicate would never be
// reached.
constexpr ErrorEntry kErrors[] = {
    {g_resolver_error_quark, G_RESOLVER_ERROR_NOT_FOUND, ERR_NAME_NOT_RESOLVED},
    {g_resolver_error_quark, G_RESOLVER_ERROR_TEMPORARY_FAILURE,
     ERR_NAME_NOT_RESOLVED},
    {g_resolver_error_quark, G_RESOLVER_ERROR_INTERNAL,
     ERR_NAME_RESOLUTION_FAILED},
    {g_io_error_quark, G_IO_ERROR_HOST_NOT_FOUND, ERR_NAME_NOT_RESOLVED},
    {g_io_error_quark, G_IO_ERROR_CONNECTION_REFUSED, ERR_CONNECTION_REFUSED},
    {g_io_error_quark, G_IO_ERROR_TIMED_OUT, ERR_TIMED_OUT},
    {g_io_error_quark, G_IO_ERROR_CANCELLED, ERR_ABORTED},
    {g_io_error_quark, G_IO_ERROR_HOST_UNREACHABLE, ERR_ADDRESS_UNREACHABLE},
    {g_io_error_quark, G_IO_ERROR_NETWORK_UNREACHABLE, ERR_ADDRESS_UNREACHABLE},
    // G_IO_ERROR_BROKEN_PIPE has the same value.
    {g_io_error_quark, G_IO_ERROR_CONNECTION_CLOSED, ERR_CONNECTION_CLOSED},
    {g_io_error_quark, G_IO_ERROR_NOT_CONNECTED, ERR_CONNECTION_FAILED},
    {g_io_error_quark, G_IO_ERROR_PARTIAL_INPUT, ERR_CONNECTION_CLOSED},
    {g_io_error_quark, G_IO_ERROR_PERMISSION_DENIED, ERR_NETWORK_ACCESS_DENIED},
    {g_io_error_quark, G_IO_ERROR_INVALID_ARGUMENT, ERR_INVALID_ARGUMENT},
    {g_io_error_quark, G_IO_ERROR_NOT_FOUND, ERR_FILE_NOT_FOUND},
    {g_io_error_quark, G_IO_ERROR_NOT_SUPPORTED, ERR_NOT_IMPLEMENTED},
    {g_io_error_quark, G_IO_ERROR_PROXY_FAILED, ERR_TUNNEL_CONNECTION_FAILED},
    {g_io_error_quark, G_IO_ERROR_PROXY_AUTH_FAILED,
     ERR_TUNNEL_CONNECTION_FAILED},
    {g_io_error_quark, G_IO_ERROR_PROXY_NEED_AUTH,
     ERR_TUNNEL_CONNECTION_FAILED},
    {g_io_error_quark, G_IO_ERROR_PROXY_NOT_ALLOWED,
     ERR_TUNNEL_CONNECTION_FAILED},
    {g_tls_error_quark, G_TLS_ERROR_UNAVAILABLE, ERR_NO_SSL_VERSIONS_ENABLED},
    {g_tls_error_quark, G_TLS_ERROR_MISC, ERR_SSL_PROTOCOL_ERROR},
    {g_tls_error_quark, G_TLS_ERROR_NOT_TLS, ERR_SSL_PROTOCOL_ERROR},
    {g_tls_error_quark, G_TLS_ERROR_HANDSHAKE,
     ERR_SSL_VERSION_OR_CIPHER_MISMATCH},
    {g_tls_error_quark, G_TLS_ERROR_CERTIFICATE_REQUIRED,
     ERR_SSL_CLIENT_AUTH_CERT_NEEDED},
    {g_tls_error_quark, G_TLS_ERROR_EOF, ERR_CONNECTION_CLOSED},
    {g_tls_error_quark, G_TLS_ERROR_INAPPROPRIATE_FALLBACK,
     ERR_SSL_PROTOCOL_ERROR},
    {soup_session_error_quark, SOUP_SESSION_ERROR_PARSING,
     ERR_INVALID_RESPONSE},
    {soup_session_error_quark, SOUP_SESSION_ERROR_ENCODING,
     ERR_INVALID_RESPONSE},
    {soup_session_error_quark, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS,
     ERR_TOO_MANY_REDIRECTS},
    {soup_session_error_quark, SOUP_SESSION_ERROR_TOO_MANY_RESTARTS,
     ERR_TOO_MANY_REDIRECTS},
    {soup_session_error_quark, SOUP_SESSION_ERROR_REDIRECT_NO_LOCATION,
     ERR_INVALID_RESPONSE},
    {soup_session_error_quark, SOUP_SESSION_ERROR_REDIRECT_BAD_URI,
     ERR_UNSAFE_REDIRECT},
    {g_file_error_quark, G_FILE_ERROR_NOENT, ERR_FILE_NOT_FOUND},
    {g_file_error_quark, G_FILE_ERROR_ACCES, ERR_ACCESS_DENIED},
    {g_file_error_quark, G_FILE_ERROR_PERM, ERR_ACCESS_DENIED},
};

struct CertificateEntry {
  GTlsCertificateFlags flag;
  cef_errorcode_t error;
};

// Most telling first, as the engine ranks them.
constexpr CertificateEntry kCertificateErrors[] = {
    {G_TLS_CERTIFICATE_REVOKED, ERR_CERT_REVOKED},
    {G_TLS_CERTIFICATE_BAD_IDENTITY, ERR_CERT_COMMON_NAME_INVALID},
    {G_TLS_CERTIFICATE_UNKNOWN_CA, ERR_CERT_AUTHORITY_INVALID},
    {G_TLS_CERTIFICATE_EXPIRED, ERR_CERT_DATE_INVALID},
    {G_TLS_CERTIFICATE_NOT_ACTIVATED, ERR_CERT_DATE_INVALID},
    {G_TLS_CERTIFICATE_INSECURE, ERR_CERT_WEAK_SIGNATURE_ALGORITHM},
    {G_TLS_CERTIFICATE_GENERIC_ERROR, ERR_CERT_INVALID},
};

}  // namespace

cef_errorcode_t NetErrorFromCertificateFlags(GTlsCertificateFlags flags) {
  for (const CertificateEntry& entry : kCertificateErrors) {
    // Several bits can be set at once: G_TLS_CERTIFICATE_UNKNOWN_CA together with
    // G_TLS_CERTIFICATE_EXPIRED gives ERR_CERT_AUTHORITY_INVALID, because its row comes before the
    // date rows.
    if (flags & entry.flag)
      return entry.error;
  }
  return ERR_CERT_INVALID;
}

cef_errorcode_t NetErrorFromGError(const GError* error,
                                   const ErrorContext& context) {
  if (!error)
    return ERR_NONE;
  // This code has no row in kErrors, so without the branch it would end as ERR_FAILED. The error
  // says only that the certificate was refused; the reasons are in the context's flags.
  if (g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE))
    return NetErrorFromCertificateFlags(context.certificate_errors);
  // Has to come before the scan, whose G_IO_ERROR_TIMED_OUT row would give ERR_TIMED_OUT. Once
  // connected is true, that row applies.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) &&
      !context.connected)
    return ERR_CONNECTION_TIMED_OUT;
  for (const ErrorEntry& entry : kErrors) {
    if (g_error_matches(error, entry.domain(), entry.code))
      return entry.error;
  }
  return ERR_FAILED;
}

}  // namespace platform::net
