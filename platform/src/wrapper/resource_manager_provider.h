// One source of answers of a CefResourceManager.
//
// Threading: Answer runs on the manager's file thread; providers are shared
// by requests in flight, so Answer must not change the provider.
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_PROVIDER_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_PROVIDER_H_

#include <string>

#include "include/cef_ref_ptr.h"
#include "include/cef_resource_handler.h"
#include "include/wrapper/cef_resource_manager.h"

class CefResourceManager::Provider {
 public:
  explicit Provider(std::string identifier)
      : identifier_(std::move(identifier)) {}
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  virtual ~Provider() = default;

  const std::string& identifier() const { return identifier_; }

  // A handler serving |url| (query and fragment already removed), or null
  // when this provider does not answer it.
  virtual CefRefPtr<CefResourceHandler> Answer(const std::string& url) = 0;

 private:
  const std::string identifier_;
};

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_PROVIDER_H_
