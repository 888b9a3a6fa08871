// Owns every root window of the client: knows the active one, counts popup
// windows and browsers that no root window hosts, creates windows for the
// main page and for popups, closes them all on request (asking the user
// first while popup windows are open) and ends the main message loop when
// the last window and the last other browser are gone.
//
// Threading: state changes happen on the main thread; the operations that
// may be called elsewhere (AbortOrClosePopup, CloseAllWindows,
// OtherBrowserCreated, OtherBrowserClosed, GetRequestContext(callback))
// re-post themselves there. The popup count and the close flags are atomic
// because the main window's close handling reads them too.
#ifndef WINDOWS_ROOT_WINDOW_MANAGER_H_
#define WINDOWS_ROOT_WINDOW_MANAGER_H_

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "handler/root_window.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "windows/image_cache.h"

namespace client {

class RootWindowManager : public RootWindow::Delegate {
 public:
  explicit RootWindowManager(bool terminate_when_all_windows_closed);
  ~RootWindowManager() override;
  RootWindowManager(const RootWindowManager&) = delete;
  RootWindowManager& operator=(const RootWindowManager&) = delete;

  CefRefPtr<RootWindow> CreateRootWindow(
      std::unique_ptr<RootWindowConfig> config);
  // Null when the popup is left to the engine (default popups); |client| may
  // then hold a DefaultClientHandler.
  CefRefPtr<RootWindow> CreateRootWindowAsPopup(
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
      CefBrowserSettings& settings);
  // A negative |popup_id| means every popup of the opener.
  void AbortOrClosePopup(int opener_browser_id, int popup_id);
  CefRefPtr<RootWindow> GetActiveRootWindow() const;
  void CloseAllWindows(bool force);
  // True when the windows may close: nothing to ask, already confirmed, or
  // the user agreed. False while another confirmation is on screen.
  bool ConfirmCloseWithPopups(void* parent_window);
  void OtherBrowserCreated(int browser_id, int opener_browser_id);
  void OtherBrowserClosed(int browser_id, int opener_browser_id);

  int popup_window_count() const { return popup_window_count_.load(); }
  bool close_confirmed() const { return close_confirmed_.load(); }
  size_t root_window_count() const { return root_windows_.size(); }

  // RootWindow::Delegate:
  RequestContext GetRequestContext() override;
  void GetRequestContext(RequestContextCallback callback) override;
  CefRefPtr<ImageCache> GetImageCache() override;
  void OnTest(RootWindow* root_window, int test_id) override;
  void OnExit(RootWindow* root_window) override;
  void OnRootWindowDestroyed(RootWindow* root_window) override;
  void OnRootWindowActivated(RootWindow* root_window) override;

 private:
  // Ordered by address; looked up by raw pointer without a new reference.
  using RootWindowSet = std::set<CefRefPtr<RootWindow>, std::less<>>;

  void OnRootWindowCreated(CefRefPtr<RootWindow> root_window);
  void CloseOtherPopupBrowsers(int opener_browser_id);
  // Quits the loop once neither a root window nor another browser is left.
  void MaybeCleanup();
  void CleanupOnUIThread();
  // Posts |task| to the UI thread; dropped if the manager is gone by then.
  void PostGuarded(base::OnceClosure task);
  void SanityCheckWindowConfig(bool is_devtools,
                               bool use_views,
                               bool& use_alloy_style,
                               bool& with_osr) const;

  const bool terminate_when_all_windows_closed_;
  bool request_context_per_browser_ = false;
  bool request_context_shared_cache_ = false;
  std::atomic<int> popup_window_count_{0};
  std::atomic<bool> close_confirmed_{false};
  std::atomic<bool> confirmation_showing_{false};
  RootWindowSet root_windows_;
  int other_browser_count_ = 0;
  std::map<int, std::set<int>> other_popups_;
  CefRefPtr<RootWindow> active_root_window_;
  CefRefPtr<ImageCache> image_cache_;
  // Lets a posted clean-up see that the manager has gone meanwhile.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace client

#endif  // WINDOWS_ROOT_WINDOW_MANAGER_H_
