/*
 * Answers requests from an ordered list of providers. Before a load, the filter and list are
 * copied and the search is posted to a file thread; the first provider to return a handler wins,
 * and that handler waits in a map keyed by request until the load asks for it. One mutex guards
 * the filter, the list and the waiting answers, and is not held while the filter or a provider
 * runs.
 */
#include "include/wrapper/cef_resource_manager.h"

#include <algorithm>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/wrapper/resource_manager_content_provider.h"
#include "src/wrapper/resource_manager_directory_provider.h"
#include "src/wrapper/resource_manager_path.h"
#include "src/wrapper/resource_manager_provider.h"

CefResourceManager::CefResourceManager() = default;
CefResourceManager::~CefResourceManager() = default;

void CefResourceManager::SetUrlFilter(const UrlFilter& filter) {
  std::lock_guard<std::mutex> lock(mutex_);
  filter_ = filter;
}

void CefResourceManager::AddDirectoryProvider(const std::string& url_path,
                                              const std::string& directory_path,
                                              int order,
                                              const std::string& identifier) {
  if (url_path.empty() || directory_path.empty())
    return;
  AddProvider(std::make_shared<ResourceManagerDirectoryProvider>(
                  url_path, directory_path, identifier),
              order);
}

void CefResourceManager::AddContentProvider(const std::string& url,
                                            const std::string& content,
                                            const std::string& mime_type,
                                            int order,
                                            const std::string& identifier) {
  if (url.empty())
    return;
  AddProvider(std::make_shared<ResourceManagerContentProvider>(
                  url, content, mime_type, identifier),
              order);
}

void CefResourceManager::RemoveProviders(const std::string& identifier) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Removes every provider with this identifier. A search already under way works on its own copy
  // of the list and may still use them.
  std::erase_if(providers_, [&identifier](const Entry& entry) {
    return entry.provider->identifier() == identifier;
  });
}

void CefResourceManager::RemoveAllProviders() {
  std::lock_guard<std::mutex> lock(mutex_);
  providers_.clear();
}

void CefResourceManager::AddProvider(std::shared_ptr<Provider> provider,
                                     int order) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry entry{std::move(provider), order, next_sequence_++};
  // Kept sorted so that a request only walks the list.
  auto position = std::upper_bound(
      providers_.begin(), providers_.end(), entry,
      [](const Entry& a, const Entry& b) { return a.order < b.order; });
  // upper_bound puts a new entry behind those of equal order, so ties are asked in the order they
  // were added: adding 5 to 0, 5, 5, 10 places it just before the 10.
  providers_.insert(position, std::move(entry));
}

cef_return_value_t CefResourceManager::OnBeforeResourceLoad(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefRequest> request,
    CefRefPtr<CefCallback> callback) {
  if (!request)
    return RV_CONTINUE;
  UrlFilter filter;
  ProviderList providers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops an answer left from an earlier pass of the same request. It comes before the empty
    // check so that a stale handler is not served once the providers are gone.
    answers_.erase(request.get());
    if (providers_.empty())
      return RV_CONTINUE;
    // Copied so the filter and the providers can run without the lock; the shared pointers keep a
    // provider alive even if it is removed meanwhile.
    filter = filter_;
    providers = providers_;
  }
  const std::string url = request->GetURL().ToString();
  std::string filtered = filter ? filter.Run(url) : url;
  const bool posted = CefPostTask(
      TID_FILE_USER_BLOCKING,
      base::BindOnce(&CefResourceManager::Resolve, this, request,
                     std::move(filtered), std::move(providers), callback));
  // If the task could not be posted, nobody would run the callback, so the load goes on at once
  // without an answer.
  return posted ? RV_CONTINUE_ASYNC : RV_CONTINUE;
}

void CefResourceManager::Resolve(CefRefPtr<CefRequest> request,
                                 std::string filtered_url,
                                 ProviderList providers,
                                 CefRefPtr<CefCallback> callback) {
  const std::string key =
      platform::resource_path::StripQueryAndFragment(filtered_url);
  CefRefPtr<CefResourceHandler> handler;
  for (const Entry& entry : providers) {
    handler = entry.provider->Answer(key);
    if (handler)
      break;
  }
  // The filter only chooses the file: the page keeps the address it was
  // asked for ("http://tests/loading" stays that, not "loading.html"), as
  // the client compares addresses by their exact text.
  if (handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entry also holds the request itself: while it exists, the address used as key cannot be
    // reused by another request.
    answers_[request.get()] = {request, handler};
  }
  // Runs whether or not a handler was found, since the load is suspended until then. The answer
  // must be stored first, because the load may look for it as soon as it continues.
  callback->Continue();
}

CefRefPtr<CefResourceHandler> CefResourceManager::GetResourceHandler(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefRequest> request) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = answers_.find(request.get());
  if (it == answers_.end())
    return nullptr;
  // Each answer is handed out once; a second call for the same request finds nothing and returns
  // null.
  CefRefPtr<CefResourceHandler> handler = std::move(it->second.second);
  answers_.erase(it);
  return handler;
}
