#include "src/app/application_impl.h"

#include <glib-unix.h>
#include <signal.h>

#include <chrono>
#include <utility>

#include "include/base/thread_checks.h"
#include "src/app/expiry_watch.h"
#include "src/app/session_bus_probe.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"

namespace platform {
namespace {

constexpr char kQuitAction[] = "quit";
constexpr char kQuitDetailedAction[] = "app.quit";
// A bus that has not answered by then is treated as absent: the client
// starts as a lone instance instead of waiting on it.
constexpr std::chrono::milliseconds kBusDeadline(2000);
// A path that cannot be a socket: connecting fails immediately.
constexpr char kNoBusAddress[] = "unix:path=/dev/null/no-session-bus";
// How long a later start waits for the primary instance, once to register
// beside it and once to hand over its arguments. A primary whose main loop
// is blocked never answers; GLib itself would wait for the bus's call
// time-out and, for the hand-over, without any limit.
constexpr std::chrono::milliseconds kPrimaryDeadline(5000);
// The bus itself answers at once.
constexpr int kBusCallTimeoutMs = 1000;

CefRefPtr<ApplicationImpl>& Instance() {
  static CefRefPtr<ApplicationImpl> instance;
  return instance;
}

}  // namespace

// static
CefRefPtr<ApplicationImpl> ApplicationImpl::Create(
    const std::string& application_id) {
  REQUIRE_UI_THREAD();
  if (Instance() || !g_application_id_is_valid(application_id.c_str()))
    return nullptr;
  Instance() = new ApplicationImpl(gtk_application_new(
      application_id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  return Instance();
}

// static
CefRefPtr<ApplicationImpl> ApplicationImpl::Get() {
  REQUIRE_UI_THREAD();
  return Instance();
}

// static
void ApplicationImpl::AttachWindow(GtkWindow* window) {
  REQUIRE_UI_THREAD();
  CefRefPtr<ApplicationImpl> self = Instance();
  if (!self || !self->on_bus_ || self->remote_)
    return;
  gtk_window_set_application(window, self->application_.get());
}

ApplicationImpl::ApplicationImpl(GtkApplication* application)
    : application_(GRefPtr<GtkApplication>::Adopt(application)) {
  REQUIRE_UI_THREAD();
  signals_.push_back(GSignalConnection::Connect(
      application, "command-line", G_CALLBACK(&ApplicationImpl::OnCommandLine),
      this));
  signals_.push_back(GSignalConnection::Connect(
      application, "activate", G_CALLBACK(&ApplicationImpl::OnActivate), this));
  GRefPtr<GSimpleAction> quit =
      GRefPtr<GSimpleAction>::Adopt(g_simple_action_new(kQuitAction, nullptr));
  signals_.push_back(GSignalConnection::Connect(
      quit.get(), "activate", G_CALLBACK(&ApplicationImpl::OnQuitAction),
      this));
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(quit.get()));
  // The desktop session and a terminal end programs with these signals: the
  // client closes its windows the way Quit does instead of dying mid-write.
  signal_sources_.push_back(
      g_unix_signal_add(SIGTERM, &ApplicationImpl::OnSigterm, this));
  signal_sources_.push_back(
      g_unix_signal_add(SIGINT, &ApplicationImpl::OnSigint, this));
}

ApplicationImpl::~ApplicationImpl() {
  // The last watch of a signal gone, GLib gives the signal its default
  // action back.
  for (unsigned source : signal_sources_)
    g_source_remove(source);
}

void ApplicationImpl::SetHandler(CefRefPtr<CefApplicationHandler> handler) {
  REQUIRE_UI_THREAD();
  handler_ = std::move(handler);
  while (handler_ && !pending_.empty()) {
    Request request = std::move(pending_.front());
    pending_.pop_front();
    Dispatch(request);
  }
}

void ApplicationImpl::AddQuitMenuItem(const CefString& label,
                                      const CefString& accelerator) {
  REQUIRE_UI_THREAD();
  quit_label_ = label.ToString();
  quit_accelerator_ = accelerator.ToString();
  if (on_bus_ && !remote_)
    ApplyMenu();
}

bool ApplicationImpl::Register() {
  REQUIRE_UI_THREAD();
  if (registered_)
    return !remote_;
  registered_ = true;
  bus_ = ConnectSessionBus(kBusDeadline);
  // Without a usable bus the process (and its children) acts as if there
  // were none: every later user of a bus that does not answer (the
  // toolkit's accessibility bridge, its portals) would wait without limit,
  // while an unusable address fails at once.
  if (!bus_)
    g_setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, TRUE);
  // Registering a GtkApplication starts the toolkit and would end the
  // process without a display; a lone instance fails later, gracefully.
  if (!gtk_init_check(nullptr, nullptr) || !bus_)
    return true;
  GRefPtr<GCancellable> cancellable =
      GRefPtr<GCancellable>::Adopt(g_cancellable_new());
  GErrorHolder error;
  bool registered = false;
  {
    ExpiryWatch watch(kPrimaryDeadline, [cancellable] {
      g_cancellable_cancel(cancellable.get());
    });
    registered = g_application_register(G_APPLICATION(application_.get()),
                                        cancellable.get(), error.out());
  }
  if (!registered) {
    if (!NameHeldByAnother())
      return true;
    // A primary exists but did not answer: this start is a later one that
    // cannot hand anything over.
    on_bus_ = true;
    remote_ = true;
    primary_unanswering_ = true;
    return false;
  }
  on_bus_ = true;
  remote_ = g_application_get_is_remote(G_APPLICATION(application_.get()));
  if (remote_)
    return false;
  // Keeps the primary alive between windows; it is never run.
  g_application_hold(G_APPLICATION(application_.get()));
  held_ = true;
  ApplyMenu();
  return true;
}

bool ApplicationImpl::IsRemote() {
  REQUIRE_UI_THREAD();
  return remote_;
}

bool ApplicationImpl::SendToPrimary(const std::vector<CefString>& argv) {
  REQUIRE_UI_THREAD();
  if (!on_bus_ || !remote_ || primary_unanswering_ || argv.empty())
    return false;
  std::vector<std::string> words;
  words.reserve(argv.size());
  for (const CefString& word : argv)
    words.push_back(word.ToString());
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words)
    pointers.push_back(word.data());
  pointers.push_back(nullptr);
  // A remote instance's run forwards argv and returns the primary's status.
  // It waits for the answer without a limit; closing the connection ends
  // the wait with an error (status 1). This process only hands over and
  // ends, so it needs the connection no more.
  GRefPtr<GDBusConnection> bus = bus_;
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  ExpiryWatch watch(kPrimaryDeadline, [bus] {
    g_dbus_connection_close(bus.get(), nullptr, nullptr, nullptr);
  });
  const int status =
      g_application_run(G_APPLICATION(application_.get()),
                        static_cast<int>(words.size()), pointers.data());
  watch.Stop();
  if (watch.expired())
    primary_unanswering_ = true;
  return status == 0 && !watch.expired();
}

bool ApplicationImpl::NameHeldByAnother() {
  REQUIRE_UI_THREAD();
  if (!bus_)
    return false;
  const char* id =
      g_application_get_application_id(G_APPLICATION(application_.get()));
  GErrorHolder error;
  GRefPtr<GVariant> reply =
      GRefPtr<GVariant>::Adopt(g_dbus_connection_call_sync(
          bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
          "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", id),
          G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kBusCallTimeoutMs,
          nullptr, error.out()));
  // No owner is an error reply.
  if (!reply)
    return false;
  const char* owner = nullptr;
  g_variant_get(reply.get(), "(&s)", &owner);
  return g_strcmp0(owner, g_dbus_connection_get_unique_name(bus_.get())) != 0;
}

void ApplicationImpl::Shutdown() {
  REQUIRE_UI_THREAD();
  handler_ = nullptr;
  pending_.clear();
  if (held_)
    g_application_release(G_APPLICATION(application_.get()));
  held_ = false;
  if (Instance().get() == this)
    Instance() = nullptr;
}

void ApplicationImpl::ApplyMenu() {
  REQUIRE_UI_THREAD();
  if (quit_label_.empty())
    return;
  GRefPtr<GMenu> menu = GRefPtr<GMenu>::Adopt(g_menu_new());
  g_menu_append(menu.get(), quit_label_.c_str(), kQuitDetailedAction);
  gtk_application_set_app_menu(application_.get(), G_MENU_MODEL(menu.get()));
  if (quit_accelerator_.empty())
    return;
  const char* accelerators[] = {quit_accelerator_.c_str(), nullptr};
  gtk_application_set_accels_for_action(application_.get(), kQuitDetailedAction,
                                        accelerators);
}

void ApplicationImpl::Deliver(Request request) {
  REQUIRE_UI_THREAD();
  if (!handler_) {
    pending_.push_back(std::move(request));
    return;
  }
  Dispatch(request);
}

void ApplicationImpl::Dispatch(const Request& request) {
  REQUIRE_UI_THREAD();
  // The handler may shut the application down while it runs.
  CefRefPtr<ApplicationImpl> keep_alive(this);
  CefRefPtr<CefApplicationHandler> handler = handler_;
  switch (request.kind) {
    case RequestKind::kRelaunch:
      handler->OnRelaunch(request.arguments);
      return;
    case RequestKind::kActivate:
      handler->OnActivate();
      return;
    case RequestKind::kQuit:
      handler->OnQuit();
      return;
    case RequestKind::kTerminationSignal:
      handler->OnTerminationSignal(request.signal_number);
      return;
  }
}

// static
int ApplicationImpl::OnCommandLine(GApplication* application,
                                   GApplicationCommandLine* command_line,
                                   gpointer data) {
  REQUIRE_UI_THREAD();
  auto* self = static_cast<ApplicationImpl*>(data);
  int argc = 0;
  GUniqueStrv argv(
      g_application_command_line_get_arguments(command_line, &argc));
  Request request{RequestKind::kRelaunch, {}};
  // The program itself is not an argument of the request.
  for (int i = 1; i < argc; ++i)
    request.arguments.emplace_back(std::string(argv.get()[i]));
  self->Deliver(std::move(request));
  return 0;
}

// static
void ApplicationImpl::OnActivate(GApplication* application, gpointer data) {
  REQUIRE_UI_THREAD();
  static_cast<ApplicationImpl*>(data)->Deliver({RequestKind::kActivate, {}});
}

// static
void ApplicationImpl::OnQuitAction(GSimpleAction* action,
                                   GVariant* parameter,
                                   gpointer data) {
  REQUIRE_UI_THREAD();
  static_cast<ApplicationImpl*>(data)->Deliver({RequestKind::kQuit, {}});
}

// static
gboolean ApplicationImpl::OnSigterm(gpointer data) {
  REQUIRE_UI_THREAD();
  static_cast<ApplicationImpl*>(data)->Deliver(
      {RequestKind::kTerminationSignal, {}, SIGTERM});
  return G_SOURCE_CONTINUE;
}

// static
gboolean ApplicationImpl::OnSigint(gpointer data) {
  REQUIRE_UI_THREAD();
  static_cast<ApplicationImpl*>(data)->Deliver(
      {RequestKind::kTerminationSignal, {}, SIGINT});
  return G_SOURCE_CONTINUE;
}

}  // namespace platform

// static
CefRefPtr<CefApplication> CefApplication::Create(
    const CefString& application_id) {
  REQUIRE_UI_THREAD();
  return platform::ApplicationImpl::Create(application_id.ToString());
}

// static
CefRefPtr<CefApplication> CefApplication::GetInstance() {
  REQUIRE_UI_THREAD();
  return platform::ApplicationImpl::Get();
}
