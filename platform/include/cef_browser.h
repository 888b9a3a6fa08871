// A browser: one web view with its page and frames, and its host.
//
// Threading: UI thread unless a method says otherwise.
#ifndef PLATFORM_INCLUDE_CEF_BROWSER_H_
#define PLATFORM_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_file_dialog_runner.h"
#include "include/cef_frame.h"
#include "include/cef_navigation_entry.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_types_geometry.h"

class CefBrowserHost;
class CefClient;
class CefDictionaryValue;

class CefBrowser : public virtual CefBaseRefCounted {
 public:
  using IdentifierList = std::vector<CefString>;

  // False after the browser has closed.
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  // Unique per browser within the process; any thread.
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  // Fixed when the browser is made; any thread.
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrameByIdentifier(
      const CefString& identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrameByName(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(IdentifierList& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
};

using cef_color_t = unsigned int;

enum cef_state_t {
  STATE_DEFAULT = 0,
  STATE_ENABLED,
  STATE_DISABLED,
};

struct CefBrowserSettings {
  // 0 keeps the engine's default.
  int default_font_size = 0;
  bool javascript_disabled = false;
  // ARGB colour shown before and behind the page; 0 keeps the default.
  cef_color_t background_color = 0;
  // This layer renders into windows only and WebKit has no status or zoom
  // bubbles: the three members below are accepted and change nothing.
  int windowless_frame_rate = 0;
  cef_state_t chrome_status_bubble = STATE_DEFAULT;
  cef_state_t chrome_zoom_bubble = STATE_DEFAULT;
};

// Where a browser lives. With no parent, the browser gets a top-level
// window of its own; the window framework fills |parent_widget| instead.
struct CefWindowInfo {
  void* parent_widget = nullptr;
  int x = 0;
  int y = 0;
  int width = 800;
  int height = 600;
  CefString window_name;
  // Hidden windows still load and run pages (tests, background work).
  bool hidden = false;
};

class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  // Creates a browser and starts loading |url|. OnAfterCreated of the
  // client's life-span handler runs before this returns.
  static CefRefPtr<CefBrowser> CreateBrowserSync(
      const CefWindowInfo& window_info,
      CefRefPtr<CefClient> client,
      const CefString& url,
      const CefBrowserSettings& settings,
      CefRefPtr<CefDictionaryValue> extra_info,
      void* request_context);
  // The live browser with |browser_id|, or null once it has closed.
  static CefRefPtr<CefBrowser> GetBrowserByIdentifier(int browser_id);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the page (unload handlers) and then the client's DoClose; with
  // |force_close| the page is not asked.
  virtual void CloseBrowser(bool force_close) = 0;
  // True when the browser may close now; otherwise starts closing and the
  // window must wait for OnBeforeClose.
  virtual bool TryCloseBrowser() = 0;
  virtual bool IsReadyToBeClosed() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  // The identifier of the browser that opened this popup, 0 for none.
  virtual int GetOpenerIdentifier() = 0;
  virtual void SetFocus(bool focus) = 0;
  // The native widget of the browser (a GtkWidget*), for the window layer.
  virtual void* GetWindowHandle() = 0;
  virtual double GetZoomLevel() = 0;
  virtual void SetZoomLevel(double zoom_level) = 0;
  // Shows a file chooser modal to the browser's window, as
  // CefFileDialogRunner::RunFileDialog does; |callback| gets the answer.
  virtual void RunFileDialog(cef_file_dialog_mode_t mode,
                             const CefString& title,
                             const CefString& default_file_path,
                             const std::vector<CefString>& accept_filters,
                             CefRefPtr<CefRunFileDialogCallback> callback) = 0;
  // Downloads |url| through the client's download handler, as a link to a
  // file would.
  virtual void StartDownload(const CefString& url) = 0;
  // Opens the engine's inspector for this browser in a window of its own
  // (|windowInfo|, |client| and |settings| are accepted for the shape of
  // the call; the inspector makes its window itself). A point with a
  // positive coordinate inspects the element there, as far as the engine
  // can.
  virtual void ShowDevTools(const CefWindowInfo& windowInfo,
                            CefRefPtr<CefClient> client,
                            const CefBrowserSettings& settings,
                            const CefPoint& inspect_element_at) = 0;
  virtual void CloseDevTools() = 0;
  virtual bool HasDevTools() = 0;
  // The entry of the page on screen; null before the first commit.
  virtual CefRefPtr<CefNavigationEntry> GetVisibleNavigationEntry() = 0;
  // This layer's own switch for network emulation: while |offline|, every
  // request of this browser's pages that would go to the network (http,
  // https; internal "http://tests/" pages still load) fails, as without a
  // connection. It holds across navigations until switched back.
  virtual void SetOfflineMode(bool offline) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_BROWSER_H_
