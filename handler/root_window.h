// A top-level window of the client with its browser, and the configuration a
// window is made from.
//
// A root window is reference counted across threads; its last reference may
// go on any thread, but the object is always destroyed on the main thread
// (DeleteOnMainThread).
//
// The interface sits beside the client handler, which opens windows through
// it; windows/ implements it (RootWindowViews).
//
// Threading: the virtual operations are called on the main (UI) thread
// unless an implementation says it re-posts itself there.
#ifndef HANDLER_ROOT_WINDOW_H_
#define HANDLER_ROOT_WINDOW_H_

#include <memory>
#include <optional>
#include <string>

#include "bridge/tavri_cookie_manager.h"
#include "include/base/cef_callback.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_command_line.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_types_geometry.h"
#include "include/views/cef_window.h"

namespace client {

class ClientHandler;
class ImageCache;
class RootWindow;

// This platform has one shared request context and no object for it; the
// context travels as an opaque pointer that is null throughout.
using RequestContext = void*;
using RequestContextCallback = base::OnceCallback<void(RequestContext)>;

enum class WindowType {
  kNormal = 0,
  kDevTools = 2,
};

struct RootWindowConfig {
  // Null |command_line| takes the main context's command line.
  explicit RootWindowConfig(CefRefPtr<CefCommandLine> command_line = nullptr);

  CefRefPtr<CefCommandLine> command_line;
  bool use_views;
  bool use_alloy_style;
  WindowType window_type = WindowType::kNormal;
  bool always_on_top = false;
  bool with_controls;
  bool with_osr = false;
  bool initially_hidden = false;
  CefRect source_bounds;
  std::optional<cef_show_state_t> parent_show_state;
  // Runs once when the window has been reported destroyed.
  base::OnceClosure close_callback;
  std::string url;
  CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager;
};

// Destroys a root window on the main thread (posted there from any other).
struct DeleteOnMainThread {
  static void Destruct(const RootWindow* window);
};

class RootWindow : public virtual CefBaseRefCounted {
 public:
  // Implemented by the root window manager.
  class Delegate {
   public:
    // Created synchronously; null on this platform.
    virtual RequestContext GetRequestContext() = 0;
    // |callback| runs on the UI thread with the context.
    virtual void GetRequestContext(RequestContextCallback callback) = 0;
    virtual CefRefPtr<ImageCache> GetImageCache() = 0;
    virtual void OnTest(RootWindow* root_window, int test_id) = 0;
    virtual void OnExit(RootWindow* root_window) = 0;
    virtual void OnRootWindowDestroyed(RootWindow* root_window) = 0;
    virtual void OnRootWindowActivated(RootWindow* root_window) = 0;
    // |root_window|'s browser was created or closed, so its window handle
    // changed.
    virtual void OnRootWindowHandleChanged(RootWindow* root_window) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // A RootWindowViews with |use_views|; null otherwise (there is no
  // native-window implementation). Defined in windows/ beside that class:
  // only the root window manager there calls it.
  static CefRefPtr<RootWindow> Create(bool use_views, bool use_alloy_style);

  virtual bool IsViewsHosted() const = 0;
  // |delegate| may go before the window (at shutdown); the window then
  // reports to no one.
  virtual void Init(base::WeakPtr<Delegate> delegate,
                    std::unique_ptr<RootWindowConfig> config,
                    const CefBrowserSettings& settings) = 0;
  virtual void InitAsPopup(base::WeakPtr<Delegate> delegate,
                           bool with_controls,
                           bool with_osr,
                           const CefPopupFeatures& popupFeatures,
                           CefWindowInfo& windowInfo,
                           CefRefPtr<CefClient>& client,
                           CefBrowserSettings& settings) = 0;
  virtual void Show(cef_show_state_t mode) = 0;
  virtual void Hide() = 0;
  virtual void SetBounds(int x,
                         int y,
                         size_t width,
                         size_t height,
                         bool content_bounds) = 0;
  virtual bool DefaultToContentBounds() const = 0;
  virtual void Close(bool force) = 0;
  virtual void SetDeviceScaleFactor(float device_scale_factor) = 0;
  virtual std::optional<float> GetDeviceScaleFactor() const = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() const = 0;
  // The browser's native widget; null without a browser.
  virtual void* GetWindowHandle() const = 0;
  virtual bool WithWindowlessRendering() const = 0;
  virtual CefRefPtr<ClientHandler> GetClientHandler() const = 0;
  virtual void ShowLeaveClassroomButton(bool show,
                                        const std::string& class_name) = 0;
  virtual void ShowCefTitleBar(bool show) = 0;
  virtual void SetDrag(bool enable) = 0;
  virtual void ChangeTitleBarColor(int background, int font) = 0;
  virtual void UpdateResizeStrategy() = 0;

  bool IsWindowCreated() const;
  void SetPopupId(int opener_browser_id, int popup_id);
  // True when both stored ids are set, |opener_browser_id| matches and
  // |popup_id| is negative (any popup) or equal to the stored one.
  bool IsPopupIdMatch(int opener_browser_id, int popup_id) const;
  int opener_browser_id() const { return opener_browser_id_; }
  int popup_id() const { return popup_id_; }

  // Reference counting; the last Release destroys on the main thread.
  void AddRef() const override;
  bool Release() const override;
  bool HasOneRef() const override;
  bool HasAtLeastOneRef() const override;

 protected:
  explicit RootWindow(bool use_alloy_style);
  ~RootWindow() override;

  base::WeakPtr<Delegate> delegate_;
  bool window_created_ = false;
  const bool use_alloy_style_;

 private:
  friend struct DeleteOnMainThread;

  CefRefCount ref_count_;
  int opener_browser_id_ = 0;
  int popup_id_ = 0;
};

}  // namespace client

#endif  // HANDLER_ROOT_WINDOW_H_
