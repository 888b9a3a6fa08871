// The client's desktop application: the process's application object (one
// instance per session), whose requests go to the application delegate.
// A later start hands over its arguments: each launch link among them is
// opened, and a start without one brings the running client forward.
//
// Threading: main thread only.
#ifndef APP_CLIENT_APPLICATION_H_
#define APP_CLIENT_APPLICATION_H_

#include <vector>

#include "app/client_app_delegate.h"
#include "include/cef_application.h"

namespace client {

class ClientApplication : public CefApplicationHandler {
 public:
  // The label and shortcut of the application menu's quit item.
  static constexpr char kQuitLabel[] = "退出";
  static constexpr char kQuitAccelerator[] = "<Primary>q";

  // Creates the process's application object unless it exists.
  ClientApplication();
  ClientApplication(const ClientApplication&) = delete;
  ClientApplication& operator=(const ClientApplication&) = delete;

  // The application object; null only when another one was made without
  // this class.
  CefRefPtr<CefApplication> application() const { return application_; }

  // Routes the application's requests to |delegate| (null detaches).
  void SetDelegate(CefRefPtr<ClientAppDelegate> delegate);
  // Asks the delegate to close the windows instead of ending the process.
  void Terminate();

  // CefApplicationHandler:
  void OnRelaunch(const std::vector<CefString>& arguments) override;
  void OnActivate() override;
  void OnQuit() override;
  void OnTerminationSignal(int signal_number) override;

 private:
  ~ClientApplication() override = default;

  CefRefPtr<CefApplication> application_;
  CefRefPtr<ClientAppDelegate> delegate_;

  IMPLEMENT_REFCOUNTING(ClientApplication);
};

}  // namespace client

#endif  // APP_CLIENT_APPLICATION_H_
