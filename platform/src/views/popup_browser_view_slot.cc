/*
 * Finds a place for a popup whose opener lives in a browser view. The installed factory makes a
 * slot holding the opener's view and a new one for the popup; Created later puts the browser into
 * the new view and offers it to the opener's delegate before falling back to a window. The slot's
 * references keep both views alive between the two steps.
 */
#include "src/views/popup_browser_view_slot.h"

#include <utility>

#include "include/views/cef_window.h"
#include "include/views/cef_window_delegate.h"

namespace platform::views {
namespace {

// The window the platform gives a popup view nobody placed: default
// behaviour throughout.
class PopupWindowDelegate : public CefWindowDelegate {
 public:
  PopupWindowDelegate() = default;
  PopupWindowDelegate(const PopupWindowDelegate&) = delete;
  PopupWindowDelegate& operator=(const PopupWindowDelegate&) = delete;

 private:
  IMPLEMENT_REFCOUNTING(PopupWindowDelegate);
};

}  // namespace

PopupBrowserViewSlot::PopupBrowserViewSlot(
    CefRefPtr<BrowserViewImpl> opener_view,
    CefRefPtr<BrowserViewImpl> popup_view)
    : opener_view_(std::move(opener_view)),
      popup_view_(std::move(popup_view)) {}

PopupBrowserViewSlot::~PopupBrowserViewSlot() = default;

// static
void PopupBrowserViewSlot::Register() {
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  PopupViewSlot::SetFactory(&PopupBrowserViewSlot::ForOpener);
}

void PopupBrowserViewSlot::Created(CefRefPtr<CefBrowser> popup) {
  // Attached first, so the view already has its browser when the delegate hears of it.
  popup_view_->AttachBrowser(std::move(popup));
  CefRefPtr<CefBrowserViewDelegate> opener_delegate = opener_view_->delegate();
  if (opener_delegate && opener_delegate->OnPopupBrowserViewCreated(
                             opener_view_, popup_view_, false)) {
    return;
  }
  CefRefPtr<CefWindow> window =
      CefWindow::CreateTopLevelWindow(new PopupWindowDelegate());
  // Without a window the view keeps its browser but stays unplaced.
  if (!window)
    return;
  window->AddChildView(popup_view_);
  window->Show();
}

// static
std::unique_ptr<PopupViewSlot> PopupBrowserViewSlot::ForOpener(
    CefRefPtr<CefBrowser> opener,
    const CefBrowserSettings& settings,
    CefRefPtr<CefClient> client) {
  CefRefPtr<BrowserViewImpl> opener_view =
      BrowserViewImpl::ForBrowserId(opener->GetIdentifier());
  // An opener outside any browser view gets no slot.
  if (!opener_view)
    return nullptr;
  CefRefPtr<CefBrowserViewDelegate> opener_delegate = opener_view->delegate();
  CefRefPtr<CefBrowserViewDelegate> delegate =
      opener_delegate ? opener_delegate->GetDelegateForPopupBrowserView(
                            opener_view, settings, client, false)
                      : nullptr;
  // When no delegate is named for the popup, the opener's own serves both views; if that is null
  // too, the new view has none.
  if (!delegate)
    delegate = opener_delegate;
  return std::make_unique<PopupBrowserViewSlot>(
      std::move(opener_view), new BrowserViewImpl(std::move(delegate)));
}

}  // namespace platform::views
