// Answers URLs under a prefix with the files of a folder.
//
// Threading: see resource_manager_provider.h (Answer on the file thread).
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_DIRECTORY_PROVIDER_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_DIRECTORY_PROVIDER_H_

#include <string>

#include "src/wrapper/resource_manager_provider.h"

class ResourceManagerDirectoryProvider : public CefResourceManager::Provider {
 public:
  ResourceManagerDirectoryProvider(std::string url_path,
                                   std::string directory_path,
                                   std::string identifier);

  CefRefPtr<CefResourceHandler> Answer(const std::string& url) override;

 private:
  const std::string url_path_;
  const std::string directory_path_;
};

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_DIRECTORY_PROVIDER_H_
