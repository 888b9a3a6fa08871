/*
 * Checks cookie calls on the calling thread, then moves the work to the UI thread, where WebKit's
 * asynchronous calls do it. Each WebKit call carries a heap-allocated struct through its user
 * data, and the matching static callback takes that struct back and frees it. Visiting and
 * deleting share one path: ListCookies fetches the cookies and passes them to Visit or
 * DeleteMatching, which both delete through DeleteOne. BeginWrite and EndWrite bracket the adds
 * and deletes, and their count decides when flush callbacks run.
 */
#include "src/net/cookie_manager_impl.h"

#include <memory>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/browser/web_context.h"
#include "src/task/run_on_ui_thread.h"

using platform::net::SoupCookieList;

namespace {

struct AddOp {
  CefRefPtr<CookieManagerImpl> manager;
  CefRefPtr<CefSetCookieCallback> callback;
};

// Posts even when already on the UI thread, so the callback does not run inside the call that
// asked for it.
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
  // Remembers which WebKit call was started, since its result must be read with the matching
  // finish function.
  bool all = true;
  ListCallback done;
};

// The deletes of one DeleteCookies call. Each unfinished delete holds the
// batch; the last one to let go answers with the count.
struct CookieManagerImpl::DeleteBatch {
  explicit DeleteBatch(CefRefPtr<CefDeleteCookiesCallback> callback)
      : callback(std::move(callback)) {}
  // Runs once per batch, also when nothing matched, and then reports 0. With three matches of
  // which one fails to delete, it reports 2.
  ~DeleteBatch() {
    if (callback)
      callback->OnComplete(deleted);
  }
  DeleteBatch(const DeleteBatch&) = delete;
  DeleteBatch& operator=(const DeleteBatch&) = delete;

  CefRefPtr<CefDeleteCookiesCallback> callback;
  int deleted = 0;
};

// One delete under way in the engine.
struct CookieManagerImpl::DeleteOperation {
  CefRefPtr<CookieManagerImpl> manager;
  std::shared_ptr<DeleteBatch> batch;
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
  // A function-local static is set up once even if several threads call first. The extra reference
  // keeps the raw pointer valid.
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
  // Looked up on each call and not cached, because the context can go away; callers must handle
  // null.
  platform::WebContext* context = platform::WebContext::Get();
  return context ? context->cookie_manager() : nullptr;
}

bool CookieManagerImpl::SetCookie(const CefString& url,
                                  const CefCookie& cookie,
                                  CefRefPtr<CefSetCookieCallback> callback) {
  // The converted cookie is dropped; this call only lets bad input fail at once, without running
  // |callback|. A true result means accepted, not stored.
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
  // Counted before WebKit starts, so a flush that comes next waits for it. OnCookieAdded makes the
  // matching EndWrite call.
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
  // Comes after the callback, so a flush waiting on this set is answered only once the set's own
  // callback has run.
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
  // An empty URL has no host and fails here too; ListCookies would otherwise take it as a request
  // for all cookies.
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
    // Posted, so |done| runs after this call has returned, as it does when WebKit answers.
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
  // A failed listing gives null, which becomes an empty list, so it looks the same as a store
  // without matching cookies.
  GList* cookies =
      request->all
          ? webkit_cookie_manager_get_all_cookies_finish(store, result, nullptr)
          : webkit_cookie_manager_get_cookies_finish(store, result, nullptr);
  std::move(request->done).Run(platform::net::AdoptCookieList(cookies));
}

void CookieManagerImpl::Visit(CefRefPtr<CefCookieVisitor> visitor,
                              bool include_http_only,
                              SoupCookieList cookies) {
  // Filtered before counting, so index and total cover just what the visitor sees: five cookies
  // with two HTTP-only give a total of 3 and indexes 0 to 2.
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
    // Handled before |go_on|, so a visitor can delete a cookie and stop in the same step. The list
    // is a snapshot, so deleting does not shift the indexes.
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
  // An empty URL is allowed here and means the whole store; with an empty name as well, every
  // listed cookie is deleted.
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
  // Held here too while the deletes are started, so the batch cannot end
  // before the last one is under way.
  auto batch = std::make_shared<DeleteBatch>(callback);
  for (const auto& cookie : cookies) {
    // The name must match exactly, including case: "SID" does not delete "sid".
    if (name.empty() || name == soup_cookie_get_name(cookie.get()))
      DeleteOne(cookie.get(), batch);
  }
}

void CookieManagerImpl::DeleteOne(SoupCookie* cookie,
                                  std::shared_ptr<DeleteBatch> batch) {
  WebKitCookieManager* store = Store();
  // Returning drops this reference to the batch, so the cookie goes uncounted but the batch can
  // still end.
  if (!store)
    return;
  BeginWrite();
  webkit_cookie_manager_delete_cookie(
      store, cookie, nullptr, &CookieManagerImpl::OnCookieDeleted,
      new DeleteOperation{this, std::move(batch)});
}

// static
void CookieManagerImpl::OnCookieDeleted(GObject* source,
                                        GAsyncResult* result,
                                        gpointer data) {
  std::unique_ptr<DeleteOperation> op(static_cast<DeleteOperation*>(data));
  const bool deleted = webkit_cookie_manager_delete_cookie_finish(
      WEBKIT_COOKIE_MANAGER(source), result, nullptr);
  // Must come before |op| is destroyed, since it may hold the last reference to the batch, whose
  // destructor reports the count.
  if (op->batch && deleted)
    ++op->batch->deleted;
  op->manager->EndWrite();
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
  // With two writes under way, the first to end leaves 1 and returns; the second reaches 0 and
  // answers the waiters. A write begun after a flush but before 0 is reached delays that flush
  // too.
  if (--pending_writes_ > 0)
    return;
  std::vector<CefRefPtr<CefCompletionCallback>> waiters;
  // Emptied before the callbacks run, because one of them may ask for another flush and add to
  // |flush_waiters_| during the loop.
  waiters.swap(flush_waiters_);
  for (const auto& waiter : waiters)
    waiter->OnComplete();
}
