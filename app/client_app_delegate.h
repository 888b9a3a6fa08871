// The application delegate: builds the application menu and the main window,
// and answers the desktop's quit, reopen and link-open requests.
//
// Threading: main thread only.
#ifndef APP_CLIENT_APP_DELEGATE_H_
#define APP_CLIENT_APP_DELEGATE_H_

#include <string>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_ref_ptr.h"

namespace client {

class RootWindow;

class ClientAppDelegate : public CefBaseRefCounted {
 public:
  explicit ClientAppDelegate(bool with_osr);
  ClientAppDelegate(const ClientAppDelegate&) = delete;
  ClientAppDelegate& operator=(const ClientAppDelegate&) = delete;

  // A launch link (text containing "urlpath=") opened while the client runs
  // or used to start it: the cookie manager loads its page.
  void HandleURLEvent(const std::string& text);
  // Adds the menu and creates the main window.
  void CreateApplication();
  // Closes every window through the windows' own close flow; the process
  // ends when the last one is gone.
  void TryToTerminateApplication();
  // The process was asked to end (SIGTERM, SIGINT): the windows close as
  // for Quit; a further signal closes them without asking anyone. Before
  // the main window exists the run simply ends, and no window comes.
  void TerminateOnSignal(int signal_number);
  CefRefPtr<RootWindow> GetActiveRootWindow();
  CefRefPtr<CefBrowser> GetActiveBrowser();
  // Shows the active root window in its normal state.
  void ApplicationShouldHandleReopen();

  bool with_osr() const { return with_osr_; }

 private:
  ~ClientAppDelegate() override = default;

  const bool with_osr_;
  bool window_created_ = false;
  int termination_signals_ = 0;

  IMPLEMENT_REFCOUNTING(ClientAppDelegate);
};

}  // namespace client

#endif  // APP_CLIENT_APP_DELEGATE_H_
