// Answers a browser's resource requests from folders on disk and from
// strings in memory, in the order the providers were given.
//
// A request goes through the URL filter, then through the providers by
// ascending |order| (equal orders in the order they were added); the first
// provider that answers serves it. A request nobody answers is "not
// answered": GetResourceHandler returns null and the request goes on to the
// next handler or the network.
//
// The filter only chooses what answers: "http://tests/page" filtered to
// "http://tests/page.html" is served from page.html, and the page keeps the
// address "http://tests/page".
//
// Threading: SetUrlFilter and the Add/Remove methods may be called from any
// thread; they affect requests that start afterwards. OnBeforeResourceLoad
// and GetResourceHandler are called on TID_IO (any thread works); files are
// looked up and read on TID_FILE_USER_BLOCKING, never on TID_IO or TID_UI.
// The callback of OnBeforeResourceLoad is continued from that file thread.
#ifndef PLATFORM_INCLUDE_WRAPPER_CEF_RESOURCE_MANAGER_H_
#define PLATFORM_INCLUDE_WRAPPER_CEF_RESOURCE_MANAGER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_callback.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_resource_handler.h"
#include "include/cef_resource_request_handler.h"

class CefResourceManager : public CefBaseRefCounted {
 public:
  // Rewrites a request URL before the providers see it; returns the URL
  // unchanged when it has nothing to rewrite.
  using UrlFilter =
      base::RepeatingCallback<std::string(const std::string& url)>;

  // One source of answers; implemented inside the platform layer.
  class Provider;

  CefResourceManager();
  CefResourceManager(const CefResourceManager&) = delete;
  CefResourceManager& operator=(const CefResourceManager&) = delete;

  // A null filter leaves URLs as they are. The filter runs on TID_IO.
  void SetUrlFilter(const UrlFilter& filter);

  // Answers URLs that start with |url_path| with the file of
  // |directory_path| that the rest of the URL names (query and fragment
  // removed, percent escapes decoded once). Names that climb out of the
  // folder (".." segments, an absolute name, NUL, a symbolic link that
  // leads outside) and missing files are not answered.
  void AddDirectoryProvider(const std::string& url_path,
                            const std::string& directory_path,
                            int order,
                            const std::string& identifier);
  // Answers exactly |url| (query and fragment ignored) with |content|.
  void AddContentProvider(const std::string& url,
                          const std::string& content,
                          const std::string& mime_type,
                          int order,
                          const std::string& identifier);
  void RemoveProviders(const std::string& identifier);
  void RemoveAllProviders();

  // Starts looking for an answer: RV_CONTINUE_ASYNC while the providers
  // work (|callback| is continued once they are done), RV_CONTINUE when
  // there is nothing to look at.
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefCallback> callback);
  // The answer found for |request| (the same object OnBeforeResourceLoad
  // saw), or null when it is not answered. Hands the answer over once.
  CefRefPtr<CefResourceHandler> GetResourceHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request);

 private:
  struct Entry {
    std::shared_ptr<Provider> provider;
    int order = 0;
    uint64_t sequence = 0;
  };
  using ProviderList = std::vector<Entry>;

  ~CefResourceManager() override;

  void AddProvider(std::shared_ptr<Provider> provider, int order);
  // Runs on the file thread.
  void Resolve(CefRefPtr<CefRequest> request,
               std::string filtered_url,
               ProviderList providers,
               CefRefPtr<CefCallback> callback);

  std::mutex mutex_;
  UrlFilter filter_;
  ProviderList providers_;
  uint64_t next_sequence_ = 0;
  // Answers waiting for GetResourceHandler, by request.
  std::map<CefRequest*,
           std::pair<CefRefPtr<CefRequest>, CefRefPtr<CefResourceHandler>>>
      answers_;

  IMPLEMENT_REFCOUNTING(CefResourceManager);
};

#endif  // PLATFORM_INCLUDE_WRAPPER_CEF_RESOURCE_MANAGER_H_
