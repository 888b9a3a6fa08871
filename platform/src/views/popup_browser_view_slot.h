// Hosts the popups of browsers that live in a browser view: the popup's
// browser goes into a new browser view whose delegate the opener view's
// delegate chooses (GetDelegateForPopupBrowserView); then that delegate
// hears OnPopupBrowserViewCreated and, unless it placed the view itself,
// the view gets a shown top-level window of its own.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_POPUP_BROWSER_VIEW_SLOT_H_
#define PLATFORM_SRC_VIEWS_POPUP_BROWSER_VIEW_SLOT_H_

#include <memory>

#include "src/browser/popup_view_slot.h"
#include "src/views/browser_view_impl.h"

namespace platform::views {

class PopupBrowserViewSlot : public PopupViewSlot {
 public:
  PopupBrowserViewSlot(CefRefPtr<BrowserViewImpl> opener_view,
                       CefRefPtr<BrowserViewImpl> popup_view);
  PopupBrowserViewSlot(const PopupBrowserViewSlot&) = delete;
  PopupBrowserViewSlot& operator=(const PopupBrowserViewSlot&) = delete;
  ~PopupBrowserViewSlot() override;

  // Installs the factory with the popup code; repeated calls do nothing.
  static void Register();

  // PopupViewSlot:
  GtkWidget* parent() override { return popup_view_->browser_parent(); }
  void Created(CefRefPtr<CefBrowser> popup) override;

 private:
  static std::unique_ptr<PopupViewSlot> ForOpener(
      CefRefPtr<CefBrowser> opener,
      const CefBrowserSettings& settings,
      CefRefPtr<CefClient> client);

  CefRefPtr<BrowserViewImpl> opener_view_;
  CefRefPtr<BrowserViewImpl> popup_view_;
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_POPUP_BROWSER_VIEW_SLOT_H_
