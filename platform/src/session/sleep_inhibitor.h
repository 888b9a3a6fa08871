// The session-bus side of cef_sleep_inhibitor.h: which services hold the
// inhibitor, and their cookies.
//
// Threading: any thread but the UI thread; serialised by its own lock.
#ifndef PLATFORM_SRC_SESSION_SLEEP_INHIBITOR_H_
#define PLATFORM_SRC_SESSION_SLEEP_INHIBITOR_H_

#include <gio/gio.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"

namespace platform {

class SleepInhibitor {
 public:
  static SleepInhibitor& Get();

  SleepInhibitor() = default;
  SleepInhibitor(const SleepInhibitor&) = delete;
  SleepInhibitor& operator=(const SleepInhibitor&) = delete;

  bool Hold(const std::string& reason);
  void Release();
  bool Held();

 private:
  // One interface that can hold an inhibitor.
  struct Service {
    const char* name;
    const char* path;
    const char* interface;
    const char* release_method;
  };
  struct Cookie {
    const Service* service;
    uint32_t value;
  };

  // The cookie of |method| on |service| with |parameters|, or nullopt.
  std::optional<uint32_t> Inhibit(GDBusConnection* bus,
                                  const Service& service,
                                  GVariant* parameters);

  std::mutex mutex_;
  GRefPtr<GDBusConnection> bus_;
  std::vector<Cookie> cookies_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_SESSION_SLEEP_INHIBITOR_H_
