// The application object of the browser process: the command-line policy of
// the whole client and the browser-process hooks, each forwarded to a fixed
// set of delegates. The custom schemes come from ClientApp.
//
// Threading: the browser layer calls in on the main thread. The delegate set
// is fixed at construction, so it is read without a lock.
#ifndef APP_CLIENT_APP_BROWSER_H_
#define APP_CLIENT_APP_BROWSER_H_

#include <set>

#include "app/client_app.h"
#include "include/cef_app.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_client.h"
#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

namespace client {

class ClientAppBrowser : public ClientApp, public CefBrowserProcessHandler {
 public:
  // Hooks into the browser-process events; every default does nothing.
  class Delegate : public virtual CefBaseRefCounted {
   public:
    virtual void OnBeforeCommandLineProcessing(
        CefRefPtr<ClientAppBrowser> app,
        CefRefPtr<CefCommandLine> command_line) {}
    virtual void OnContextInitialized(CefRefPtr<ClientAppBrowser> app) {}
    virtual bool OnAlreadyRunningAppRelaunch(
        CefRefPtr<ClientAppBrowser> app,
        CefRefPtr<CefCommandLine> command_line,
        const CefString& current_directory) {
      return false;
    }
    virtual CefRefPtr<CefClient> GetDefaultClient(
        CefRefPtr<ClientAppBrowser> app) {
      return nullptr;
    }
    virtual void OnBeforeChildProcessLaunch(
        CefRefPtr<ClientAppBrowser> app,
        CefRefPtr<CefCommandLine> command_line) {}
  };

  using DelegateSet = std::set<CefRefPtr<Delegate>>;

  ClientAppBrowser();
  ClientAppBrowser(const ClientAppBrowser&) = delete;
  ClientAppBrowser& operator=(const ClientAppBrowser&) = delete;

  // CefApp:
  // Acts only for the browser process (empty |process_type|).
  void OnBeforeCommandLineProcessing(
      const CefString& process_type,
      CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override;

  // CefBrowserProcessHandler:
  void OnContextInitialized() override;
  void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefClient> GetDefaultClient() override;

  // True as soon as a delegate handles the relaunch.
  virtual bool OnAlreadyRunningAppRelaunch(
      CefRefPtr<CefCommandLine> command_line,
      const CefString& current_directory);

 private:
  ~ClientAppBrowser() override;

  static void CreateDelegates(DelegateSet& delegates);

  DelegateSet delegates_;

  IMPLEMENT_REFCOUNTING(ClientAppBrowser);
};

}  // namespace client

#endif  // APP_CLIENT_APP_BROWSER_H_
