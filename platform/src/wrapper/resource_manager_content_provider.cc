/*
 * Offers one fixed text at one address, which is stripped once at construction so it compares
 * equal to the stripped key the manager passes in.
 */
#include "src/wrapper/resource_manager_content_provider.h"

#include <utility>

#include "src/wrapper/resource_content_handler.h"
#include "src/wrapper/resource_manager_path.h"

ResourceManagerContentProvider::ResourceManagerContentProvider(
    std::string url,
    std::string content,
    std::string mime_type,
    std::string identifier)
    : Provider(std::move(identifier)),
      url_(platform::resource_path::StripQueryAndFragment(url)),
      content_(std::move(content)),
      mime_type_(std::move(mime_type)) {}

CefRefPtr<CefResourceHandler> ResourceManagerContentProvider::Answer(
    const std::string& url) {
  if (url != url_)
    return nullptr;
  // A new handler per request, since each keeps its own read position.
  return new ResourceContentHandler(content_, mime_type_);
}
