// The browser-process delegate of the client: touch events, the certificate
// revocation list, relaunches and the default client.
//
// Threading: main thread.
#ifndef APP_CLIENT_BROWSER_DELEGATE_H_
#define APP_CLIENT_BROWSER_DELEGATE_H_

#include "app/client_app_browser.h"

namespace client {

class ClientBrowserDelegate : public ClientAppBrowser::Delegate {
 public:
  ClientBrowserDelegate() = default;
  ClientBrowserDelegate(const ClientBrowserDelegate&) = delete;
  ClientBrowserDelegate& operator=(const ClientBrowserDelegate&) = delete;

  // Adds "touch-events=enabled" when the main context asks for touch events.
  void OnBeforeCommandLineProcessing(
      CefRefPtr<ClientAppBrowser> app,
      CefRefPtr<CefCommandLine> command_line) override;
  // Loads the revocation list named by "crl-sets-path".
  void OnContextInitialized(CefRefPtr<ClientAppBrowser> app) override;
  // Warns about switches that cannot change at run time and opens another
  // root window for |command_line|.
  bool OnAlreadyRunningAppRelaunch(CefRefPtr<ClientAppBrowser> app,
                                   CefRefPtr<CefCommandLine> command_line,
                                   const CefString& current_directory) override;
  CefRefPtr<CefClient> GetDefaultClient(
      CefRefPtr<ClientAppBrowser> app) override;

 private:
  ~ClientBrowserDelegate() override = default;

  IMPLEMENT_REFCOUNTING(ClientBrowserDelegate);
};

}  // namespace client

#endif  // APP_CLIENT_BROWSER_DELEGATE_H_
