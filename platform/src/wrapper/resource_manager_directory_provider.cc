/*
 * Maps a URL under the prefix to a file in the folder: the text after the prefix is decoded to a
 * relative name, resolved inside the folder and opened, and a step that yields nothing ends the
 * lookup with null.
 */
#include "src/wrapper/resource_manager_directory_provider.h"

#include <optional>
#include <utility>

#include "src/wrapper/resource_file_handler.h"
#include "src/wrapper/resource_manager_mime_types.h"
#include "src/wrapper/resource_manager_path.h"

namespace {

// "http://tests" and "http://tests/" name the same folder.
std::string WithTrailingSlash(std::string url_path) {
  if (url_path.empty() || url_path.back() != '/')
    url_path.push_back('/');
  return url_path;
}

}  // namespace

ResourceManagerDirectoryProvider::ResourceManagerDirectoryProvider(
    std::string url_path,
    std::string directory_path,
    std::string identifier)
    : Provider(std::move(identifier)),
      url_path_(WithTrailingSlash(std::move(url_path))),
      directory_path_(std::move(directory_path)) {}

CefRefPtr<CefResourceHandler> ResourceManagerDirectoryProvider::Answer(
    const std::string& url) {
  if (url.compare(0, url_path_.size(), url_path_) != 0)
    return nullptr;
  using namespace platform::resource_path;
  const std::optional<std::string> name =
      DecodeRelativeName(std::string_view(url).substr(url_path_.size()));
  if (!name)
    return nullptr;
  const std::optional<std::string> file =
      ResolveInsideFolder(directory_path_, *name);
  if (!file)
    return nullptr;
  // The type follows the requested name, not the resolved one: a link a.js to b.txt is opened as
  // text/javascript.
  return ResourceFileHandler::Open(*file, MimeTypeForPath(*name));
}
