// Asks the client's request handler about a page load's authentication
// challenges (the web view's "authenticate" signal): credentials for a
// server or proxy (GetAuthCredentials) and a client certificate for a TLS
// server (OnSelectClientCertificate). Every challenge is answered here, so
// the engine never shows a dialog of its own: a handler that declines a
// credentials challenge cancels it.
//
// Threading: UI thread; the handler is called there, from the signal.
#ifndef PLATFORM_SRC_BROWSER_AUTHENTICATION_EVENTS_H_
#define PLATFORM_SRC_BROWSER_AUTHENTICATION_EVENTS_H_

#include <webkit2/webkit2.h>

#include <string>

#include "src/glib/g_signal_connection.h"
#include "include/cef_request_handler.h"

namespace platform {

class BrowserImpl;

// "basic", "digest", "ntlm", "negotiate"; empty for other schemes.
std::string AuthSchemeName(WebKitAuthenticationScheme scheme);

class AuthenticationEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit AuthenticationEvents(BrowserImpl* browser);
  AuthenticationEvents(const AuthenticationEvents&) = delete;
  AuthenticationEvents& operator=(const AuthenticationEvents&) = delete;
  ~AuthenticationEvents();

  void Disconnect() { connection_ = GSignalConnection(); }

 private:
  CefRefPtr<CefRequestHandler> Handler() const;
  void AskCredentials(WebKitAuthenticationRequest* request);
  void AskClientCertificate(WebKitAuthenticationRequest* request);

  static gboolean OnAuthenticate(WebKitWebView*,
                                 WebKitAuthenticationRequest* request,
                                 gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_AUTHENTICATION_EVENTS_H_
