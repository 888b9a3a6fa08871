// The client certificates a browser can offer a TLS server that asks for
// one: every "*.pem" file (a certificate followed by its private key) in
// the "client_certificates" folder beside the root cache folder, in file
// name order. The engine gives no list of its own, so this folder is the
// one place a user puts them.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_STORE_H_
#define PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_STORE_H_

#include <gio/gio.h>

#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_x509_certificate.h"

namespace platform {

struct ClientCertificate {
  GRefPtr<GTlsCertificate> tls;
  CefRefPtr<CefX509Certificate> x509;
};

class ClientCertificateStore {
 public:
  static constexpr char kFolderName[] = "client_certificates";

  // The folder of the running layer's settings; empty outside
  // CefInitialize..CefShutdown.
  static std::string DefaultFolder();
  // The certificates of |folder|; files that do not parse are left out.
  static std::vector<ClientCertificate> Load(const std::string& folder);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_STORE_H_
