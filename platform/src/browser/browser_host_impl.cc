/*
 * Carries out host calls on one BrowserImpl or its feature objects, and holds the static entry
 * points that create a browser and look one up. Calls that use the view ask IsValid first, because
 * a closed browser has dropped its view while a client may still hold a host. Creation keeps a
 * fixed order: build the browser, report it to the client, check that it is still open, then load.
 */
#include "src/browser/browser_host_impl.h"

#include <cmath>
#include <string>
#include <utility>

#include "include/base/thread_checks.h"
#include "src/browser/browser_features.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"
#include "src/browser/navigation_entry_impl.h"
#include "src/dialogs/file_dialog_runner_impl.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// Zoom levels are steps of 20 %: level 0 is 100 %, 1 is 120 %, -1 is 83 %.
constexpr double kZoomStep = 1.2;

}  // namespace

BrowserHostImpl::BrowserHostImpl(CefRefPtr<BrowserImpl> browser)
    : browser_(std::move(browser)) {}

BrowserHostImpl::~BrowserHostImpl() = default;

CefRefPtr<CefBrowser> BrowserHostImpl::GetBrowser() {
  REQUIRE_UI_THREAD();
  return browser_.get();
}

void BrowserHostImpl::CloseBrowser(bool force_close) {
  REQUIRE_UI_THREAD();
  browser_->CloseBrowser(force_close);
}

bool BrowserHostImpl::TryCloseBrowser() {
  REQUIRE_UI_THREAD();
  return browser_->TryCloseBrowser();
}

bool BrowserHostImpl::IsReadyToBeClosed() {
  REQUIRE_UI_THREAD();
  return browser_->IsReadyToBeClosed();
}

CefRefPtr<CefClient> BrowserHostImpl::GetClient() {
  REQUIRE_UI_THREAD();
  return browser_->client();
}

int BrowserHostImpl::GetOpenerIdentifier() {
  REQUIRE_UI_THREAD();
  return browser_->opener_id();
}

// Only a request for focus acts; false leaves the focus where it is.
void BrowserHostImpl::SetFocus(bool focus) {
  REQUIRE_UI_THREAD();
  if (focus && browser_->IsValid())
    browser_->features()->focus().RequestFocus(FOCUS_SOURCE_SYSTEM);
}

// The handle is the web view's GtkWidget. The caller gets no reference with it, and a closed
// browser gives null.
void* BrowserHostImpl::GetWindowHandle() {
  REQUIRE_UI_THREAD();
  return browser_->IsValid() ? GTK_WIDGET(browser_->web_view()) : nullptr;
}

double BrowserHostImpl::GetZoomLevel() {
  REQUIRE_UI_THREAD();
  if (!browser_->IsValid())
    return 0.0;
  const double factor = webkit_web_view_get_zoom_level(browser_->web_view());
  // The inverse of SetZoomLevel: a factor of 1.44 gives log(1.44) / log(1.2) = 2. The check keeps
  // zero and negative factors, which have no logarithm, out of the division.
  return factor > 0 ? std::log(factor) / std::log(kZoomStep) : 0.0;
}

void BrowserHostImpl::SetZoomLevel(double zoom_level) {
  REQUIRE_UI_THREAD();
  // NaN and infinity stop here, since the power below would turn them into a factor no page can be
  // shown at. Level 2 gives 1.2 * 1.2 = 1.44.
  if (!browser_->IsValid() || !std::isfinite(zoom_level))
    return;
  webkit_web_view_set_zoom_level(browser_->web_view(),
                                 std::pow(kZoomStep, zoom_level));
}

void BrowserHostImpl::RunFileDialog(
    cef_file_dialog_mode_t mode,
    const CefString& title,
    const CefString& default_file_path,
    const std::vector<CefString>& accept_filters,
    CefRefPtr<CefRunFileDialogCallback> callback) {
  REQUIRE_UI_THREAD();
  // A closed browser does not stop the dialog: it runs without a parent, so the callback is passed
  // on either way.
  void* parent =
      browser_->IsValid() ? GTK_WIDGET(browser_->web_view()) : nullptr;
  RunFileDialogFor(parent, mode, title, default_file_path, accept_filters,
                   std::move(callback));
}

// WebKit returns the download with a reference that the caller owns; adopting it lets that
// reference go when the method ends.
void BrowserHostImpl::StartDownload(const CefString& url) {
  REQUIRE_UI_THREAD();
  if (!browser_->IsValid())
    return;
  // The download reaches the client through "download-started".
  GRefPtr<WebKitDownload> download =
      GRefPtr<WebKitDownload>::Adopt(webkit_web_view_download_uri(
          browser_->web_view(), ToInternalUrl(url.ToString()).c_str()));
}

// The arguments have no effect: the inspector comes from the browser's own DevTools object, which
// decides how it is shown.
void BrowserHostImpl::ShowDevTools(const CefWindowInfo&,
                                   CefRefPtr<CefClient>,
                                   const CefBrowserSettings&,
                                   const CefPoint&) {
  REQUIRE_UI_THREAD();
  if (browser_->IsValid())
    browser_->features()->dev_tools().Show();
}

void BrowserHostImpl::CloseDevTools() {
  REQUIRE_UI_THREAD();
  if (browser_->IsValid())
    browser_->features()->dev_tools().Close();
}

bool BrowserHostImpl::HasDevTools() {
  REQUIRE_UI_THREAD();
  return browser_->IsValid() && browser_->features()->dev_tools().IsOpen();
}

CefRefPtr<CefNavigationEntry> BrowserHostImpl::GetVisibleNavigationEntry() {
  REQUIRE_UI_THREAD();
  if (!browser_->IsValid())
    return nullptr;
  return NavigationEntryImpl::ForVisiblePage(browser_->web_view()).get();
}

void BrowserHostImpl::SetOfflineMode(bool offline) {
  REQUIRE_UI_THREAD();
  if (browser_->IsValid())
    browser_->features()->offline().Set(offline);
}

}  // namespace platform

// static
CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(
    const CefWindowInfo& window_info,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue> extra_info,
    void* request_context) {
  REQUIRE_UI_THREAD();
  CefRefPtr<platform::BrowserImpl> browser =
      platform::BrowserImpl::Create(window_info, client, settings);
  // Create gives null when there is no web context; the client is then not told of anything.
  if (!browser)
    return nullptr;
  CefRefPtr<CefLifeSpanHandler> handler =
      client ? client->GetLifeSpanHandler() : nullptr;
  // The client learns of the browser before its first load starts, so it can connect that load's
  // events to a browser it already knows.
  if (handler)
    handler->OnAfterCreated(browser.get());
  // The client may have closed the browser from OnAfterCreated.
  if (!browser->IsValid())
    return browser.get();
  const std::string target = url.ToString();
  // An empty URL starts no load at all, not even of a blank page.
  if (!target.empty()) {
    browser->LoadInMainFrame(platform::ToInternalUrl(target));
  }
  return browser.get();
}

// static
CefRefPtr<CefBrowser> CefBrowserHost::GetBrowserByIdentifier(int browser_id) {
  REQUIRE_UI_THREAD();
  return platform::BrowserForIdentifier(browser_id);
}
