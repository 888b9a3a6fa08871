// Owns every root window of the client: knows the active one, counts popup
// windows and browsers that no root window hosts, creates windows for the
// main page and for popups, closes them all on request (asking the user
// first while popup windows are open) and ends the main message loop when
// the last window and the last other browser are gone.
//
// The interface sits beside the client handler, which opens and counts
// windows through it; windows/ implements it (RootWindowManagerImpl) and the
// main context owns the instance.
//
// Threading: the main thread. The operations that may be called elsewhere
// (AbortOrClosePopup, CloseAllWindows, OtherBrowserCreated,
// OtherBrowserClosed, GetRequestContext(callback)) re-post themselves there
// and are dropped if the manager is gone by then. popup_window_count(),
// close_confirmed() and AsWeakPtr() may be called from any thread.
#ifndef HANDLER_ROOT_WINDOW_MANAGER_H_
#define HANDLER_ROOT_WINDOW_MANAGER_H_

#include <cstddef>
#include <memory>

#include "handler/root_window.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"

namespace client {

class RootWindowManager : public RootWindow::Delegate {
 public:
  RootWindowManager(const RootWindowManager&) = delete;
  RootWindowManager& operator=(const RootWindowManager&) = delete;
  ~RootWindowManager() override = default;

  virtual CefRefPtr<RootWindow> CreateRootWindow(
      std::unique_ptr<RootWindowConfig> config) = 0;
  // Null when the popup is left to the engine (default popups); |client| may
  // then hold a DefaultClientHandler.
  virtual CefRefPtr<RootWindow> CreateRootWindowAsPopup(
      bool use_views,
      bool use_alloy_style,
      bool with_controls,
      bool with_osr,
      int opener_browser_id,
      int popup_id,
      bool is_devtools,
      const CefPopupFeatures& popupFeatures,
      CefWindowInfo& windowInfo,
      CefRefPtr<CefClient>& client,
      CefBrowserSettings& settings) = 0;
  // A negative |popup_id| means every popup of the opener.
  virtual void AbortOrClosePopup(int opener_browser_id, int popup_id) = 0;
  virtual CefRefPtr<RootWindow> GetActiveRootWindow() const = 0;
  virtual void CloseAllWindows(bool force) = 0;
  // True when the windows may close: nothing to ask, already confirmed, or
  // the user agreed. False while another confirmation is on screen.
  virtual bool ConfirmCloseWithPopups(void* parent_window) = 0;
  virtual void OtherBrowserCreated(int browser_id, int opener_browser_id) = 0;
  virtual void OtherBrowserClosed(int browser_id, int opener_browser_id) = 0;

  virtual int popup_window_count() const = 0;
  virtual bool close_confirmed() const = 0;
  virtual size_t root_window_count() const = 0;

  // Null once the manager is gone: the delegate pointer of the windows it
  // makes, whose last callbacks may come after it (at shutdown).
  virtual base::WeakPtr<RootWindowManager> AsWeakPtr() = 0;

 protected:
  RootWindowManager() = default;
};

}  // namespace client

#endif  // HANDLER_ROOT_WINDOW_MANAGER_H_
