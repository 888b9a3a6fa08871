#include "src/net/cookie_manager_impl.h"

#include <memory>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/browser/web_context.h"

using platform::net::SoupCookieList;

namespace {

struct AddOp {
  CefRefPtr<CookieManagerImpl> manager;
  CefRefPtr<CefSetCookieCallback> callback;
};

void PostCompletion(CefRefPtr<CefCompletionCallback> callback) {
  if (!callback)
    return;
  CefPostTask(TID_UI, base::BindOnce(
                          [](CefRefPtr<CefCompletionCallback> done) {
                            done->OnComplete();
                          },
                          callback));
}

}  // namespace

struct CookieManagerImpl::ListRequest {
  CefRefPtr<CookieManagerImpl> manager;
  bool all = true;
  ListCallback done;
};

struct CookieManagerImpl::DeleteBatch {
  CefRefPtr<CookieManagerImpl> manager;
  // Null for deletes asked for by a visitor, which nobody counts.
  CefRefPtr<CefDeleteCookiesCallback> callback;
  int remaining = 1;
  int deleted = 0;
};

// static
CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(
    CefRefPtr<CefCompletionCallback> callback) {
  if (!platform::WebContext::Get())
    return nullptr;
  // The engine's store is ready as soon as the web context exists.
  PostCompletion(callback);
  return CookieManagerImpl::Get();
}

// static
CefRefPtr<CookieManagerImpl> CookieManagerImpl::Get() {
  static CookieManagerImpl* const instance = [] {
    auto* manager = new CookieManagerImpl();
    manager->AddRef();  // the process's reference, never dropped
    return manager;
  }();
  return instance;
}

CookieManagerImpl::CookieManagerImpl() = default;
CookieManagerImpl::~CookieManagerImpl() = default;

// static
WebKitCookieManager* CookieManagerImpl::Store() {
  platform::WebContext* context = platform::WebContext::Get();
  return context ? context->cookie_manager() : nullptr;
}

// static
void CookieManagerImpl::RunOnUiThread(base::OnceClosure task) {
  if (CefCurrentlyOn(TID_UI)) {
    std::move(task).Run();
    return;
  }
  CefPostTask(TID_UI, std::move(task));
}

bool CookieManagerImpl::SetCookie(const CefString& url,
                                  const CefCookie& cookie,
                                  CefRefPtr<CefSetCookieCallback> callback) {
  if (!platform::net::ToSoupCookie(url.ToString(), cookie))
    return false;
  RunOnUiThread(base::BindOnce(&CookieManagerImpl::SetOnUi, this,
                               url.ToString(), cookie, callback));
  return true;
}

void CookieManagerImpl::SetOnUi(std::string url,
                                CefCookie cookie,
                                CefRefPtr<CefSetCookieCallback> callback) {
  WebKitCookieManager* store = Store();
  platform::net::SoupCookiePtr soup_cookie =
      platform::net::ToSoupCookie(url, cookie);
  if (!store || !soup_cookie) {
    if (callback) {
      CefPostTask(TID_UI, base::BindOnce(&CefSetCookieCallback::OnComplete,
                                         callback.get(), false));
    }
    return;
  }
  BeginWrite();
  // WebKit copies the cookie, so ours may go when the call returns.
  webkit_cookie_manager_add_cookie(store, soup_cookie.get(), nullptr,
                                   &CookieManagerImpl::OnCookieAdded,
                                   new AddOp{this, callback});
}

// static
void CookieManagerImpl::OnCookieAdded(GObject* source,
                                      GAsyncResult* result,
                                      gpointer data) {
  std::unique_ptr<AddOp> op(static_cast<AddOp*>(data));
  const bool added = webkit_cookie_manager_add_cookie_finish(
      WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  if (op->callback)
    op->callback->OnComplete(added);
  op->manager->EndWrite();
}

bool CookieManagerImpl::VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) {
  if (!visitor)
    return false;
  RunOnUiThread(base::BindOnce(
      &CookieManagerImpl::ListCookies, this, std::string(),
      base::BindOnce(&CookieManagerImpl::Visit, this, visitor, true)));
  return true;
}

bool CookieManagerImpl::VisitUrlCookies(const CefString& url,
                                        bool includeHttpOnly,
                                        CefRefPtr<CefCookieVisitor> visitor) {
  if (!visitor || platform::net::CookieUrlHost(url.ToString()).empty())
    return false;
  RunOnUiThread(base::BindOnce(&CookieManagerImpl::ListCookies, this,
                               url.ToString(),
                               base::BindOnce(&CookieManagerImpl::Visit, this,
                                              visitor, includeHttpOnly)));
  return true;
}

void CookieManagerImpl::ListCookies(const std::string& url, ListCallback done) {
  WebKitCookieManager* store = Store();
  if (!store) {
    CefPostTask(TID_UI, base::BindOnce(
                            [](ListCallback nothing_listed) {
                              std::move(nothing_listed).Run(SoupCookieList());
                            },
                            std::move(done)));
    return;
  }
  auto* request = new ListRequest{this, url.empty(), std::move(done)};
  if (request->all) {
    webkit_cookie_manager_get_all_cookies(
        store, nullptr, &CookieManagerImpl::OnCookiesListed, request);
    return;
  }
  webkit_cookie_manager_get_cookies(store, url.c_str(), nullptr,
                                    &CookieManagerImpl::OnCookiesListed,
                                    request);
}

// static
void CookieManagerImpl::OnCookiesListed(GObject* source,
                                        GAsyncResult* result,
                                        gpointer data) {
  std::unique_ptr<ListRequest> request(static_cast<ListRequest*>(data));
  WebKitCookieManager* store = WEBKIT_COOKIE_MANAGER(source);
  GList* cookies =
      request->all
          ? webkit_cookie_manager_get_all_cookies_finish(store, result, nullptr)
          : webkit_cookie_manager_get_cookies_finish(store, result, nullptr);
  std::move(request->done).Run(platform::net::AdoptCookieList(cookies));
}

void CookieManagerImpl::Visit(CefRefPtr<CefCookieVisitor> visitor,
                              bool include_http_only,
                              SoupCookieList cookies) {
  if (!include_http_only) {
    std::erase_if(cookies, [](const platform::net::SoupCookiePtr& cookie) {
      return soup_cookie_get_http_only(cookie.get());
    });
  }
  const int total = static_cast<int>(cookies.size());
  for (int i = 0; i < total; ++i) {
    bool delete_cookie = false;
    const bool go_on = visitor->Visit(
        platform::net::ToCefCookie(cookies[i].get()), i, total, delete_cookie);
    if (delete_cookie)
      DeleteOne(cookies[i].get(), nullptr);
    if (!go_on)
      return;
  }
}

bool CookieManagerImpl::DeleteCookies(
    const CefString& url,
    const CefString& cookie_name,
    CefRefPtr<CefDeleteCookiesCallback> callback) {
  if (!url.empty() && platform::net::CookieUrlHost(url.ToString()).empty())
    return false;
  RunOnUiThread(
      base::BindOnce(&CookieManagerImpl::ListCookies, this, url.ToString(),
                     base::BindOnce(&CookieManagerImpl::DeleteMatching, this,
                                    cookie_name.ToString(), callback)));
  return true;
}

void CookieManagerImpl::DeleteMatching(
    std::string name,
    CefRefPtr<CefDeleteCookiesCallback> callback,
    SoupCookieList cookies) {
  // One count held while the deletes are started, so the batch cannot end
  // before the last one is under way.
  auto* batch = new DeleteBatch{this, callback};
  for (const auto& cookie : cookies) {
    if (name.empty() || name == soup_cookie_get_name(cookie.get())) {
      ++batch->remaining;
      DeleteOne(cookie.get(), batch);
    }
  }
  FinishDelete(batch, /*deleted=*/false);
}

void CookieManagerImpl::DeleteOne(SoupCookie* cookie, DeleteBatch* batch) {
  WebKitCookieManager* store = Store();
  if (!store) {
    if (batch)
      FinishDelete(batch, /*deleted=*/false);
    return;
  }
  BeginWrite();
  webkit_cookie_manager_delete_cookie(
      store, cookie, nullptr, &CookieManagerImpl::OnCookieDeleted,
      new std::pair<CefRefPtr<CookieManagerImpl>, DeleteBatch*>(this, batch));
}

// static
void CookieManagerImpl::OnCookieDeleted(GObject* source,
                                        GAsyncResult* result,
                                        gpointer data) {
  using Op = std::pair<CefRefPtr<CookieManagerImpl>, DeleteBatch*>;
  std::unique_ptr<Op> op(static_cast<Op*>(data));
  const bool deleted = webkit_cookie_manager_delete_cookie_finish(
      WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  if (op->second)
    FinishDelete(op->second, deleted);
  op->first->EndWrite();
}

// static
void CookieManagerImpl::FinishDelete(DeleteBatch* batch, bool deleted) {
  if (deleted)
    ++batch->deleted;
  if (--batch->remaining > 0)
    return;
  std::unique_ptr<DeleteBatch> done(batch);
  if (done->callback)
    done->callback->OnComplete(done->deleted);
}

bool CookieManagerImpl::FlushStore(CefRefPtr<CefCompletionCallback> callback) {
  RunOnUiThread(base::BindOnce(&CookieManagerImpl::FlushOnUi, this, callback));
  return true;
}

void CookieManagerImpl::FlushOnUi(CefRefPtr<CefCompletionCallback> callback) {
  if (!callback)
    return;
  // WebKit writes its SQLite store itself as cookies change; what is left
  // to wait for is the writes still under way.
  if (pending_writes_ == 0) {
    PostCompletion(callback);
    return;
  }
  flush_waiters_.push_back(callback);
}

void CookieManagerImpl::BeginWrite() {
  ++pending_writes_;
}

void CookieManagerImpl::EndWrite() {
  if (--pending_writes_ > 0)
    return;
  std::vector<CefRefPtr<CefCompletionCallback>> waiters;
  waiters.swap(flush_waiters_);
  for (const auto& waiter : waiters)
    waiter->OnComplete();
}
