// A certificate as the web engine sees it on a real TLS connection: the
// CefX509Certificate of a server that serves it, for tests of code that
// reads certificates.
//
// Threading: the test's main thread (the UI thread); needs the browser
// layer of browser_test_env.h.
#ifndef TESTS_SUPPORT_SERVED_CERTIFICATE_H_
#define TESTS_SUPPORT_SERVED_CERTIFICATE_H_

#include "include/cef_x509_certificate.h"
#include "tests/support/self_signed_certificate.h"

namespace test_support {

// Null when the server or the browser could not be started, or the engine
// reported no certificate.
CefRefPtr<CefX509Certificate> ServeCertificate(
    const SelfSignedCertificate& certificate);

}  // namespace test_support

#endif  // TESTS_SUPPORT_SERVED_CERTIFICATE_H_
