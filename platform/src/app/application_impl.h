// CefApplication over GtkApplication (G_APPLICATION_HANDLES_COMMAND_LINE):
// the primary instance owns the application id on the session bus; a later
// start registers as a remote instance and forwards its argv, which the
// primary receives as "command-line". The primary is registered and held
// but never run: the process's loop stays the layer's own UI loop, which
// serves the bus on the default main context. A later start waits a few
// seconds at most for a primary that does not answer.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_APP_APPLICATION_IMPL_H_
#define PLATFORM_SRC_APP_APPLICATION_IMPL_H_

#include <gtk/gtk.h>

#include <deque>
#include <string>
#include <vector>

#include "include/cef_application.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"

namespace platform {

class ApplicationImpl : public CefApplication {
 public:
  // Null for an invalid id or while another application exists.
  static CefRefPtr<ApplicationImpl> Create(const std::string& application_id);
  static CefRefPtr<ApplicationImpl> Get();
  // Adds |window| to the registered primary application, so that the
  // application's shortcuts work in it; otherwise does nothing.
  static void AttachWindow(GtkWindow* window);

  ApplicationImpl(const ApplicationImpl&) = delete;
  ApplicationImpl& operator=(const ApplicationImpl&) = delete;

  // CefApplication:
  void SetHandler(CefRefPtr<CefApplicationHandler> handler) override;
  void AddQuitMenuItem(const CefString& label,
                       const CefString& accelerator) override;
  bool Register() override;
  bool IsRemote() override;
  bool SendToPrimary(const std::vector<CefString>& argv) override;
  void Shutdown() override;

 private:
  enum class RequestKind { kRelaunch, kActivate, kQuit, kTerminationSignal };
  struct Request {
    RequestKind kind;
    std::vector<CefString> arguments;
    int signal_number = 0;
  };

  explicit ApplicationImpl(GtkApplication* application);
  ~ApplicationImpl() override;

  // Primary only: the menu and the shortcuts.
  void ApplyMenu();
  // Whether another connection owns the application id on the bus.
  bool NameHeldByAnother();
  void Deliver(Request request);
  void Dispatch(const Request& request);

  static int OnCommandLine(GApplication* application,
                           GApplicationCommandLine* command_line,
                           gpointer data);
  static void OnActivate(GApplication* application, gpointer data);
  static void OnQuitAction(GSimpleAction* action,
                           GVariant* parameter,
                           gpointer data);
  static gboolean OnSigterm(gpointer data);
  static gboolean OnSigint(gpointer data);

  GRefPtr<GtkApplication> application_;
  GRefPtr<GDBusConnection> bus_;
  CefRefPtr<CefApplicationHandler> handler_;
  std::deque<Request> pending_;
  std::vector<GSignalConnection> signals_;
  // The main loop's watches of SIGTERM and SIGINT.
  std::vector<unsigned> signal_sources_;
  std::string quit_label_;
  std::string quit_accelerator_;
  bool registered_ = false;
  // Registered on the bus (not a lone instance).
  bool on_bus_ = false;
  bool remote_ = false;
  // A remote whose primary did not answer in time: nothing is sent.
  bool primary_unanswering_ = false;
  bool held_ = false;

  IMPLEMENT_REFCOUNTING(ApplicationImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_APP_APPLICATION_IMPL_H_
