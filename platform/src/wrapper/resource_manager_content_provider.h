// Answers one URL with a string held in memory.
//
// Threading: see resource_manager_provider.h (Answer on the file thread).
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_CONTENT_PROVIDER_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_CONTENT_PROVIDER_H_

#include <string>

#include "src/wrapper/resource_manager_provider.h"

class ResourceManagerContentProvider : public CefResourceManager::Provider {
 public:
  ResourceManagerContentProvider(std::string url,
                                 std::string content,
                                 std::string mime_type,
                                 std::string identifier);

  CefRefPtr<CefResourceHandler> Answer(const std::string& url) override;

 private:
  const std::string url_;
  const std::string content_;
  const std::string mime_type_;
};

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_CONTENT_PROVIDER_H_
