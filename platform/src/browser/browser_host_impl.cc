#include "src/browser/browser_host_impl.h"

#include <cmath>
#include <string>
#include <utility>

#include "src/browser/browser_impl.h"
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
  return browser_.get();
}

void BrowserHostImpl::CloseBrowser(bool force_close) {
  browser_->CloseBrowser(force_close);
}

bool BrowserHostImpl::TryCloseBrowser() {
  return browser_->TryCloseBrowser();
}

bool BrowserHostImpl::IsReadyToBeClosed() {
  return browser_->IsReadyToBeClosed();
}

CefRefPtr<CefClient> BrowserHostImpl::GetClient() {
  return browser_->client();
}

int BrowserHostImpl::GetOpenerIdentifier() {
  return 0;
}

void BrowserHostImpl::SetFocus(bool focus) {
  if (focus && browser_->IsValid())
    gtk_widget_grab_focus(GTK_WIDGET(browser_->web_view()));
}

void* BrowserHostImpl::GetWindowHandle() {
  return browser_->IsValid() ? GTK_WIDGET(browser_->web_view()) : nullptr;
}

double BrowserHostImpl::GetZoomLevel() {
  const double factor = webkit_web_view_get_zoom_level(browser_->web_view());
  return factor > 0 ? std::log(factor) / std::log(kZoomStep) : 0.0;
}

void BrowserHostImpl::SetZoomLevel(double zoom_level) {
  if (!browser_->IsValid() || !std::isfinite(zoom_level))
    return;
  webkit_web_view_set_zoom_level(browser_->web_view(),
                                 std::pow(kZoomStep, zoom_level));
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
  CefRefPtr<platform::BrowserImpl> browser =
      platform::BrowserImpl::Create(window_info, client, settings);
  if (!browser)
    return nullptr;
  CefRefPtr<CefLifeSpanHandler> handler =
      client ? client->GetLifeSpanHandler() : nullptr;
  if (handler)
    handler->OnAfterCreated(browser.get());
  // The client may have closed the browser from OnAfterCreated.
  if (!browser->IsValid())
    return browser.get();
  const std::string target = url.ToString();
  if (!target.empty()) {
    webkit_web_view_load_uri(browser->web_view(),
                             platform::ToInternalUrl(target).c_str());
  }
  return browser.get();
}
