/*
 * Keeps the session awake by asking D-Bus services for inhibitors and storing the cookies they
 * return. Hold tries the session manager first and falls back to the screen saver and power
 * management services; Release hands each stored cookie back to the service that issued it. A
 * non-empty cookies_ is what counts as held, and one mutex guards it together with the bus
 * connection. The global functions at the end forward to the single shared instance.
 */
#include "src/session/sleep_inhibitor.h"

#include <errno.h>

#include <chrono>

#include "include/base/thread_checks.h"
#include "include/cef_sleep_inhibitor.h"
#include "src/app/session_bus_probe.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"

namespace platform {
namespace {

constexpr std::chrono::milliseconds kBusDeadline(kCefSessionBusCallTimeoutMs);

// What gnome-session (and its forks) inhibit for GtkApplication's
// GTK_APPLICATION_INHIBIT_SUSPEND | GTK_APPLICATION_INHIBIT_IDLE.
constexpr uint32_t kInhibitSuspend = 4;
// Separate bits: Hold combines them as 4 | 8 = 12 to ask for both in one call.
constexpr uint32_t kInhibitIdle = 8;

constexpr char kSessionManagerName[] = "org.gnome.SessionManager";
constexpr char kSessionManagerPath[] = "/org/gnome/SessionManager";
constexpr char kScreenSaverName[] = "org.freedesktop.ScreenSaver";
constexpr char kScreenSaverPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kPowerName[] = "org.freedesktop.PowerManagement";
constexpr char kPowerPath[] = "/org/freedesktop/PowerManagement/Inhibit";
constexpr char kPowerInterface[] = "org.freedesktop.PowerManagement.Inhibit";

// The name the session shows for this program: the application id when
// the process registered one, else the program's name.
std::string ApplicationName() {
  GApplication* application = g_application_get_default();
  if (application && g_application_get_application_id(application))
    return g_application_get_application_id(application);
  const char* name = g_get_prgname();
  return name ? name : program_invocation_short_name;
}

}  // namespace

// static
SleepInhibitor& SleepInhibitor::Get() {
  // Created on first use and not destroyed, so calls made while the process exits still find a
  // valid object.
  static SleepInhibitor* inhibitor = new SleepInhibitor();
  return *inhibitor;
}

// The call takes over the floating reference of a fresh g_variant_new, so callers need not free
// the parameters. A service that is not running is not started for this, and a reply of another
// type than "(u)" counts as a failure. The empty optional marks failure, so a cookie of 0 would
// still be kept.
std::optional<uint32_t> SleepInhibitor::Inhibit(GDBusConnection* bus,
                                                const Service& service,
                                                GVariant* parameters) {
  GErrorHolder error;
  GUniquePtr<GVariant> reply(g_dbus_connection_call_sync(
      bus, service.name, service.path, service.interface, "Inhibit", parameters,
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kCefSessionBusCallTimeoutMs, nullptr, error.out()));
  if (!reply) {
    LOG(INFO) << service.name << " holds no inhibitor: " << error.message();
    return std::nullopt;
  }
  uint32_t cookie = 0;
  g_variant_get(reply.get(), "(u)", &cookie);
  return cookie;
}

bool SleepInhibitor::Hold(const std::string& reason) {
  REQUIRE_NOT_UI_THREAD();
  // Static because cookies_ keeps pointers to these entries, which Release follows after Hold has
  // returned. D-Bus method names are case-sensitive, hence the two spellings of the release
  // method.
  static const Service kSessionManager = {kSessionManagerName,
                                          kSessionManagerPath,
                                          kSessionManagerName, "Uninhibit"};
  static const Service kScreenSaver = {kScreenSaverName, kScreenSaverPath,
                                       kScreenSaverName, "UnInhibit"};
  static const Service kPower = {kPowerName, kPowerPath, kPowerInterface,
                                 "UnInhibit"};
  std::lock_guard<std::mutex> lock(mutex_);
  // Holds are not counted: a second one keeps the first inhibitor and its reason, and a single
  // Release ends them all.
  if (!cookies_.empty())
    return true;
  // A bus that went away is connected to afresh.
  if (bus_ && g_dbus_connection_is_closed(bus_.get()))
    bus_ = nullptr;
  if (!bus_)
    bus_ = ConnectSessionBus(kBusDeadline);
  if (!bus_)
    return false;
  const std::string name = ApplicationName();
  // The session manager covers both; without one, the screen saver keeps
  // the session from idling and power management keeps the machine up.
  if (auto cookie =
          Inhibit(bus_.get(), kSessionManager,
                  g_variant_new("(susu)", name.c_str(), 0u, reason.c_str(),
                                kInhibitSuspend | kInhibitIdle))) {
    cookies_.push_back({&kSessionManager, *cookie});
    return true;
  }
  // Both services are asked even if the first one agrees, since each covers a different part. One
  // cookie is enough for Hold to return true.
  for (const Service* service : {&kScreenSaver, &kPower}) {
    if (auto cookie =
            Inhibit(bus_.get(), *service,
                    g_variant_new("(ss)", name.c_str(), reason.c_str()))) {
      cookies_.push_back({service, *cookie});
    }
  }
  return !cookies_.empty();
}

void SleepInhibitor::Release() {
  REQUIRE_NOT_UI_THREAD();
  std::lock_guard<std::mutex> lock(mutex_);
  // Hold replaces the connection only while cookies_ is empty, so each cookie goes back over the
  // connection it was obtained on. With no cookies, no call is made.
  for (const Cookie& cookie : cookies_) {
    GErrorHolder error;
    GUniquePtr<GVariant> reply(g_dbus_connection_call_sync(
        bus_.get(), cookie.service->name, cookie.service->path,
        cookie.service->interface, cookie.service->release_method,
        g_variant_new("(u)", cookie.value), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kCefSessionBusCallTimeoutMs, nullptr,
        error.out()));
    // A failed release is only logged; the cookie is dropped below with the others, so that the
    // next Hold asks the services again.
    if (!reply) {
      LOG(WARNING) << cookie.service->name
                   << " did not release its inhibitor: " << error.message();
    }
  }
  cookies_.clear();
}

bool SleepInhibitor::Held() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !cookies_.empty();
}

}  // namespace platform

bool CefInhibitSleep(const CefString& reason) {
  return platform::SleepInhibitor::Get().Hold(reason.ToString());
}

void CefReleaseSleepInhibitor() {
  platform::SleepInhibitor::Get().Release();
}

bool CefSleepInhibited() {
  return platform::SleepInhibitor::Get().Held();
}
