// CefCookieManager over the web engine's cookie store (the cookie manager
// of platform::WebContext), which persists cookies in its own SQLite file.
//
// Threading: every method may be called from any thread; the work is done
// on the UI thread and every callback and visitor runs there. Operations on
// the store are asynchronous; FlushStore answers once the sets and deletes
// started before it have completed.
#ifndef PLATFORM_SRC_NET_COOKIE_MANAGER_IMPL_H_
#define PLATFORM_SRC_NET_COOKIE_MANAGER_IMPL_H_

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_cookie.h"
#include "src/net/cookie_conversion.h"

class CookieManagerImpl : public CefCookieManager {
 public:
  CookieManagerImpl(const CookieManagerImpl&) = delete;
  CookieManagerImpl& operator=(const CookieManagerImpl&) = delete;

  // The one manager of the process.
  static CefRefPtr<CookieManagerImpl> Get();

  bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) override;
  bool VisitUrlCookies(const CefString& url,
                       bool includeHttpOnly,
                       CefRefPtr<CefCookieVisitor> visitor) override;
  bool SetCookie(const CefString& url,
                 const CefCookie& cookie,
                 CefRefPtr<CefSetCookieCallback> callback) override;
  bool DeleteCookies(const CefString& url,
                     const CefString& cookie_name,
                     CefRefPtr<CefDeleteCookiesCallback> callback) override;
  bool FlushStore(CefRefPtr<CefCompletionCallback> callback) override;

 private:
  using ListCallback = base::OnceCallback<void(platform::net::SoupCookieList)>;
  struct ListRequest;
  struct DeleteBatch;
  struct DeleteOperation;

  CookieManagerImpl();
  ~CookieManagerImpl() override;

  // The engine's store; null once the web context is gone.
  static WebKitCookieManager* Store();

  void SetOnUi(std::string url,
               CefCookie cookie,
               CefRefPtr<CefSetCookieCallback> callback);
  static void OnCookieAdded(GObject* source,
                            GAsyncResult* result,
                            gpointer data);

  // Lists every cookie (empty |url|) or those sent to |url|.
  void ListCookies(const std::string& url, ListCallback done);
  static void OnCookiesListed(GObject* source,
                              GAsyncResult* result,
                              gpointer data);

  void Visit(CefRefPtr<CefCookieVisitor> visitor,
             bool include_http_only,
             platform::net::SoupCookieList cookies);
  void DeleteMatching(std::string name,
                      CefRefPtr<CefDeleteCookiesCallback> callback,
                      platform::net::SoupCookieList cookies);
  // Deletes |cookie|; |batch| (may be null) counts it and is held until
  // the delete has finished.
  void DeleteOne(SoupCookie* cookie, std::shared_ptr<DeleteBatch> batch);
  static void OnCookieDeleted(GObject* source,
                              GAsyncResult* result,
                              gpointer data);

  void FlushOnUi(CefRefPtr<CefCompletionCallback> callback);
  void BeginWrite();
  void EndWrite();

  // UI thread only.
  int pending_writes_ = 0;
  std::vector<CefRefPtr<CefCompletionCallback>> flush_waiters_;

  IMPLEMENT_REFCOUNTING(CookieManagerImpl);
};

#endif  // PLATFORM_SRC_NET_COOKIE_MANAGER_IMPL_H_
