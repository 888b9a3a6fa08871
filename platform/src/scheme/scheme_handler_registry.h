// The scheme handler factories the application registered, by scheme and
// host.
//
// Threading: every method may be called from any thread.
#ifndef PLATFORM_SRC_SCHEME_SCHEME_HANDLER_REGISTRY_H_
#define PLATFORM_SRC_SCHEME_SCHEME_HANDLER_REGISTRY_H_

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "include/cef_scheme.h"

namespace platform {

class SchemeHandlerRegistry {
 public:
  SchemeHandlerRegistry() = default;
  SchemeHandlerRegistry(const SchemeHandlerRegistry&) = delete;
  SchemeHandlerRegistry& operator=(const SchemeHandlerRegistry&) = delete;

  static SchemeHandlerRegistry& Get();

  // An empty |domain| matches any host. Names compare without ASCII case.
  // A null |factory| removes the registration. False for an empty scheme.
  bool Register(const std::string& scheme,
                const std::string& domain,
                CefRefPtr<CefSchemeHandlerFactory> factory);
  void Clear();
  // The factory of |scheme| for |host|: the one registered for that host,
  // else the scheme's any-host one, else null.
  CefRefPtr<CefSchemeHandlerFactory> Find(const std::string& scheme,
                                          const std::string& host) const;

 private:
  using Key = std::pair<std::string, std::string>;

  mutable std::mutex mutex_;
  std::map<Key, CefRefPtr<CefSchemeHandlerFactory>> factories_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_HANDLER_REGISTRY_H_
