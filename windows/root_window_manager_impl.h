// The client's root window manager (see handler/root_window_manager.h for
// what it does), over Views root windows.
//
// Threading: as the interface states. The popup count and the close flags
// are atomic because the main window's close handling reads them too. The
// active-window-handle callback runs on the main thread.
#ifndef WINDOWS_ROOT_WINDOW_MANAGER_IMPL_H_
#define WINDOWS_ROOT_WINDOW_MANAGER_IMPL_H_

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/cef_callback.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "windows/image_cache.h"

namespace client {

class RootWindowManagerImpl : public RootWindowManager {
 public:
  // Told whether there is an active root window and, if so, its window
  // handle, each time either changes.
  using ActiveWindowHandleCallback =
      base::RepeatingCallback<void(bool has_active_window, void* handle)>;

  explicit RootWindowManagerImpl(
      bool terminate_when_all_windows_closed,
      ActiveWindowHandleCallback on_active_window_handle = {});
  ~RootWindowManagerImpl() override;

  // RootWindowManager:
  CefRefPtr<RootWindow> CreateRootWindow(
      std::unique_ptr<RootWindowConfig> config) override;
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
      CefBrowserSettings& settings) override;
  void AbortOrClosePopup(int opener_browser_id, int popup_id) override;
  CefRefPtr<RootWindow> GetActiveRootWindow() const override;
  void CloseAllWindows(bool force) override;
  bool ConfirmCloseWithPopups(void* parent_window) override;
  void OtherBrowserCreated(int browser_id, int opener_browser_id) override;
  void OtherBrowserClosed(int browser_id, int opener_browser_id) override;
  int popup_window_count() const override { return popup_window_count_.load(); }
  bool close_confirmed() const override { return close_confirmed_.load(); }
  size_t root_window_count() const override;
  base::WeakPtr<RootWindowManager> AsWeakPtr() override;

  // RootWindow::Delegate:
  RequestContext GetRequestContext() override;
  void GetRequestContext(RequestContextCallback callback) override;
  CefRefPtr<ImageCache> GetImageCache() override;
  void OnTest(RootWindow* root_window, int test_id) override;
  void OnExit(RootWindow* root_window) override;
  void OnRootWindowDestroyed(RootWindow* root_window) override;
  void OnRootWindowActivated(RootWindow* root_window) override;
  void OnRootWindowHandleChanged(RootWindow* root_window) override;

 private:
  // Ordered by address; looked up by raw pointer without a new reference.
  using RootWindowSet = std::set<CefRefPtr<RootWindow>, std::less<>>;

  void OnRootWindowCreated(CefRefPtr<RootWindow> root_window);
  void CloseOtherPopupBrowsers(int opener_browser_id);
  // Quits the loop once neither a root window nor another browser is left.
  void MaybeCleanup();
  void CleanupOnUIThread();
  void SetActiveRootWindow(CefRefPtr<RootWindow> root_window);
  void ReportActiveWindowHandle();
  void SanityCheckWindowConfig(bool is_devtools,
                               bool use_views,
                               bool& use_alloy_style,
                               bool& with_osr) const;

  const bool terminate_when_all_windows_closed_;
  const ActiveWindowHandleCallback on_active_window_handle_;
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
  // Last: tasks posted to the manager and its windows' calls end with it.
  base::WeakPtrFactory<RootWindowManagerImpl> weak_factory_{this};
};

}  // namespace client

#endif  // WINDOWS_ROOT_WINDOW_MANAGER_IMPL_H_
