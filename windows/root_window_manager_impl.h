// The client's root window manager (see handler/root_window_manager.h for
// what it does), over Views root windows.
//
// Threading: as the interface states. The popup count and the close flags
// are atomic because the main window's close handling reads them too.
#ifndef WINDOWS_ROOT_WINDOW_MANAGER_IMPL_H_
#define WINDOWS_ROOT_WINDOW_MANAGER_IMPL_H_

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "windows/image_cache.h"

namespace client {

class RootWindowManagerImpl : public RootWindowManager {
 public:
  explicit RootWindowManagerImpl(bool terminate_when_all_windows_closed);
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
  size_t root_window_count() const override { return root_windows_.size(); }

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

#endif  // WINDOWS_ROOT_WINDOW_MANAGER_IMPL_H_
