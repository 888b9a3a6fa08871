/*
 * Maps lower-cased pairs of scheme and domain to factories, for the whole process. Register, Clear
 * and Find each hold the mutex while they use the map.
 */
#include "src/scheme/scheme_handler_registry.h"

#include <glib.h>

#include "src/glib/g_unique_ptr.h"

namespace platform {

namespace {

std::string Lower(const std::string& text) {
  GUniqueChars lower(g_ascii_strdown(text.c_str(), -1));
  return lower.get();
}

}  // namespace

// static
SchemeHandlerRegistry& SchemeHandlerRegistry::Get() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static SchemeHandlerRegistry* registry = new SchemeHandlerRegistry();
  return *registry;
}

bool SchemeHandlerRegistry::Register(
    const std::string& scheme,
    const std::string& domain,
    CefRefPtr<CefSchemeHandlerFactory> factory) {
  if (scheme.empty())
    return false;
  Key key(Lower(scheme), Lower(domain));
  std::lock_guard<std::mutex> lock(mutex_);
  // A null factory unregisters the pair, and succeeds even if nothing was registered.
  if (!factory) {
    factories_.erase(key);
    return true;
  }
  factories_[std::move(key)] = factory;
  return true;
}

void SchemeHandlerRegistry::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  factories_.clear();
}

CefRefPtr<CefSchemeHandlerFactory> SchemeHandlerRegistry::Find(
    const std::string& scheme,
    const std::string& host) const {
  const std::string lower_scheme = Lower(scheme);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = factories_.find(Key(lower_scheme, Lower(host)));
  if (it != factories_.end())
    return it->second;
  // The empty domain serves hosts without an entry of their own: with only ("app", "") and ("app",
  // "a") registered, host "b" gets the first.
  it = factories_.find(Key(lower_scheme, std::string()));
  return it != factories_.end() ? it->second : nullptr;
}

}  // namespace platform
