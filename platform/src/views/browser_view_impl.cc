/*
 * Ties a browser to the view that shows it, from creation until its web view is destroyed.
 * Creation makes the browser with the view's widget as parent, then attaching records it in a map
 * by identifier, listens for the web view's "destroy" signal and tells the delegate. That signal
 * leads to the teardown, which undoes the record, tells the delegate again and posts a task that
 * closes the window.
 */
#include "src/views/browser_view_impl.h"

#include <map>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_task.h"
#include "src/views/popup_browser_view_slot.h"

namespace platform::views {
namespace {

// Views by browser identifier; an entry lives as long as its browser.
std::map<int, BrowserViewImpl*>& ViewsByBrowser() {
  // Allocated once and not deleted, so no static destructor runs at exit while views may still
  // look themselves up.
  static auto* views = new std::map<int, BrowserViewImpl*>;
  return *views;
}

// Runs as a posted task with the window that was looked up at posting time, so by now it may be
// null or no longer valid.
void CloseWindow(CefRefPtr<CefWindow> window) {
  if (window && window->IsValid())
    window->Close();
}

}  // namespace

BrowserViewImpl::BrowserViewImpl(CefRefPtr<CefBrowserViewDelegate> delegate)
    : delegate_(std::move(delegate)) {
  REQUIRE_UI_THREAD();
  GRefPtr<GtkWidget> container = GRefPtr<GtkWidget>::Adopt(ViewContainerNew());
  gtk_widget_show(container.get());
  // No container client: the web view fills the view.
  InitCore(std::move(container), nullptr);
  // The core gets a raw pointer; the reference in delegate_ is what this view holds on the object.
  core()->set_delegate(delegate_.get());
}

BrowserViewImpl::~BrowserViewImpl() {
  // The signal handler was given a raw pointer to this view, so the connection is given up before
  // anything else.
  web_view_destroy_ = GSignalConnection();
  // The identifier is 0 if no browser was attached or the teardown has already removed the entry.
  if (browser_id_)
    ViewsByBrowser().erase(browser_id_);
}

bool BrowserViewImpl::CreateBrowser(CefRefPtr<CefClient> client,
                                    const CefString& url,
                                    const CefBrowserSettings& settings,
                                    CefRefPtr<CefDictionaryValue> extra_info,
                                    void* request_context) {
  REQUIRE_UI_THREAD();
  CefWindowInfo info;
  info.parent_widget = core()->widget();
  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(
      info, client, url, settings, extra_info, request_context);
  if (!browser)
    return false;
  AttachBrowser(std::move(browser));
  return true;
}

void BrowserViewImpl::AttachBrowser(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  browser_ = std::move(browser);
  browser_id_ = browser_->GetIdentifier();
  // Registered before the delegate is called, so that OnBrowserCreated can already find this view
  // through GetForBrowser.
  ViewsByBrowser()[browser_id_] = this;
  auto* web_view =
      static_cast<GtkWidget*>(browser_->GetHost()->GetWindowHandle());
  if (web_view) {
    web_view_destroy_ = GSignalConnection::Connect(
        web_view, "destroy", G_CALLBACK(&BrowserViewImpl::OnWebViewDestroy),
        this);
  }
  if (delegate_)
    delegate_->OnBrowserCreated(this, browser_);
  // Closed from OnAfterCreated already: the web view is gone.
  if (!web_view)
    OnBrowserGone();
}

// static
BrowserViewImpl* BrowserViewImpl::ForBrowserId(int browser_id) {
  REQUIRE_UI_THREAD();
  auto it = ViewsByBrowser().find(browser_id);
  return it == ViewsByBrowser().end() ? nullptr : it->second;
}

void BrowserViewImpl::RequestFocus() {
  REQUIRE_UI_THREAD();
  if (browser_)
    browser_->GetHost()->SetFocus(true);
}

void BrowserViewImpl::OnBrowserGone() {
  REQUIRE_UI_THREAD();
  // The delegate may drop the last outside reference to this view during the call below; this one
  // keeps the members valid until the end.
  CefRefPtr<BrowserViewImpl> keep(this);
  // Moving the browser out makes a second call return early, and GetBrowser() already gives null
  // while the delegate is being told.
  CefRefPtr<CefBrowser> browser = std::move(browser_);
  if (!browser)
    return;
  ViewsByBrowser().erase(browser_id_);
  browser_id_ = 0;
  if (delegate_)
    delegate_->OnBrowserDestroyed(this, browser);
  // Later, not inside the web view's destruction: the window's CanClose
  // may want to look at the browser's final state.
  CefPostTask(TID_UI, base::BindOnce(&CloseWindow, GetWindow()));
}

// static
void BrowserViewImpl::OnWebViewDestroy(GtkWidget*, gpointer self) {
  REQUIRE_UI_THREAD();
  static_cast<BrowserViewImpl*>(self)->OnBrowserGone();
}

}  // namespace platform::views

// static
CefRefPtr<CefBrowserView> CefBrowserView::CreateBrowserView(
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue> extra_info,
    void* request_context,
    CefRefPtr<CefBrowserViewDelegate> delegate) {
  REQUIRE_UI_THREAD();
  platform::views::PopupBrowserViewSlot::Register();
  CefRefPtr<platform::views::BrowserViewImpl> view =
      new platform::views::BrowserViewImpl(std::move(delegate));
  // On failure the only reference held here goes with the local variable, and the caller gets
  // null.
  if (!view->CreateBrowser(client, url, settings, extra_info, request_context))
    return nullptr;
  return view.get();
}

// static
CefRefPtr<CefBrowserView> CefBrowserView::GetForBrowser(
    CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  if (!browser)
    return nullptr;
  return platform::views::BrowserViewImpl::ForBrowserId(
      browser->GetIdentifier());
}
