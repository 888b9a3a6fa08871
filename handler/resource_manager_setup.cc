/*
 * Ties the internal pages' origin to the resource folder and installs a URL filter, so that a page
 * asked for without an extension is looked up as an ".html" file. The setup settles on the IO
 * thread; the filter keeps no state.
 */
#include "handler/resource_manager_setup.h"

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "util/resource_util.h"

namespace client {
namespace {

constexpr int kInternalPagesOrder = 100;

}  // namespace

void SetupResourceManager(CefRefPtr<CefResourceManager> resource_manager) {
  if (!CefCurrentlyOn(TID_IO)) {
    CefPostTask(TID_IO,
                base::BindOnce(&SetupResourceManager, resource_manager));
    return;
  }
  resource_manager->SetUrlFilter(base::BindRepeating(&RequestUrlFilter));
  std::string resource_dir;
  GetResourceDir(resource_dir);
  resource_manager->AddDirectoryProvider(kInternalPagesOrigin, resource_dir,
                                         kInternalPagesOrder, std::string());
}

std::string RequestUrlFilter(const std::string& url) {
  if (url.rfind(kInternalPagesOrigin, 0) != 0)
    return url;
  // "name?x=1#y" splits at the "?", giving "name.html?x=1#y"; the "#" is looked for only when
  // there is no query.
  size_t split = url.find('?');
  if (split == std::string::npos)
    split = url.find('#');
  const std::string base = url.substr(0, split);
  const std::string suffix =
      split == std::string::npos ? std::string() : url.substr(split);
  const std::string last_component = base.substr(base.rfind('/'));
  if (last_component.find('.') != std::string::npos)
    return url;
  return base + ".html" + suffix;
}

}  // namespace client
