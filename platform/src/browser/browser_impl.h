// A browser: one WebKitWebView in a window of its own (or in the widget the
// window layer gave), its frames and its close sequence.
//
// Close order: CloseBrowser asks the page (unless forced), then the client's
// DoClose; when that returns false the browser destroys its view and its
// own window. Whoever destroys the view, OnBeforeClose follows, the browser
// becomes invalid and leaves the registry.
//
// Threading: UI thread, except GetIdentifier/IsValid.
#ifndef PLATFORM_SRC_BROWSER_BROWSER_IMPL_H_
#define PLATFORM_SRC_BROWSER_BROWSER_IMPL_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "src/browser/frame_table.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "src/ipc/ipc_messages.h"

namespace platform {

class BrowserFeatures;
class AudioEvents;
class DialogEvents;
class NativeWindowIds;
class WebViewEvents;
class WebViewMessages;

class BrowserImpl : public CefBrowser {
 public:
  // Makes the view and its window, lists the browser and tells the client;
  // null outside CefInitialize..CefShutdown.
  // A popup names its |opener|: its view is related to the opener's, so
  // that both share the web process and the page keeps its window handle.
  static CefRefPtr<BrowserImpl> Create(const CefWindowInfo& window_info,
                                       CefRefPtr<CefClient> client,
                                       const CefBrowserSettings& settings,
                                       CefRefPtr<BrowserImpl> opener = nullptr);
  BrowserImpl(const BrowserImpl&) = delete;
  BrowserImpl& operator=(const BrowserImpl&) = delete;

  // Null once the browser closed.
  WebKitWebView* web_view() const { return web_view_.get(); }
  CefRefPtr<CefClient> client() const { return client_; }
  FrameTable& frames() { return frames_; }
  BrowserFeatures* features() const { return features_.get(); }
  // 0 unless the browser is a popup.
  int opener_id() const { return opener_id_; }
  // Sends |params| (floating or not) as |message| to the page's
  // extension; dropped once the browser closed.
  void SendToPage(const ipc::MessageDef& message, GVariant* params);

  // CefBrowserHost's close calls.
  void CloseBrowser(bool force_close);
  bool TryCloseBrowser();
  bool IsReadyToBeClosed() const { return ready_to_close_; }
  // The page went full screen at least once. WebKitGTK 2.50 keeps such a
  // page's web process for later pages and then crashes the next page that
  // loads into it, so the close ends that process first.
  void NoteFullscreenUsed() { fullscreen_used_ = true; }
  // Counts main-frame loads the client starts, so that an event handler can
  // tell whether the client navigated while it ran.
  void NoteMainFrameLoad() { ++main_frame_loads_; }
  uint64_t main_frame_loads() const { return main_frame_loads_; }
  // Starts a main-frame load of |engine_uri| (an engine address, see
  // ToInternalUrl). While the engine's error page for a failed load is on
  // its way, the load waits for it: started earlier, the error page would
  // replace it.
  void LoadInMainFrame(const std::string& engine_uri);
  // Shows the engine's error page (|message|) for the failed load of |uri|.
  void ShowEngineErrorPage(const char* uri, const char* message);
  // The main frame's loads go on: called by WebViewEvents as they start
  // and finish, and as one fails.
  void OnMainFrameLoadStarted();
  void OnMainFrameLoadEnded();
  // True inside a load or history step the browser starts. The engine
  // names the new address from there, before the load has even begun; the
  // client hears it at commit (WebViewEvents).
  bool StartingLoad() const { return starting_load_; }
  // True while the close itself ends the web process (no crash to report).
  bool EndingWebProcessForClose() const { return ending_web_process_; }
  // Closes at once without asking anyone but still telling the client
  // (CefShutdown).
  void CloseNow();

  bool IsValid() override;
  CefRefPtr<CefBrowserHost> GetHost() override;
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override;
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override;
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override;
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrameByIdentifier(
      const CefString& identifier) override;
  CefRefPtr<CefFrame> GetFrameByName(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(IdentifierList& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;

 private:
  BrowserImpl(int id, CefRefPtr<CefClient> client);
  ~BrowserImpl() override;

  void CreateView(const CefBrowserSettings& settings, BrowserImpl* opener);
  void PlaceView(const CefWindowInfo& window_info);
  // The page agreed to close (or was not asked): DoClose decides the rest.
  void ContinueClose();
  void DestroyView();
  void Finish();

  static void OnPageClose(WebKitWebView* view, gpointer self);
  static void OnViewDestroy(GtkWidget* view, gpointer self);
  static gboolean OnWindowDelete(GtkWidget* window,
                                 GdkEvent* event,
                                 gpointer self);
  static void OnWindowDestroy(GtkWidget* window, gpointer self);

  const int id_;
  const CefRefPtr<CefClient> client_;
  std::atomic<bool> valid_{true};
  GRefPtr<WebKitWebView> web_view_;
  // The top-level window the browser made itself; null inside a parent.
  GRefPtr<GtkWidget> own_window_;
  bool own_window_destroyed_ = false;
  FrameTable frames_;
  std::unique_ptr<WebViewEvents> events_;
  std::unique_ptr<WebViewMessages> messages_;
  std::unique_ptr<DialogEvents> dialog_events_;
  std::unique_ptr<AudioEvents> audio_events_;
  // The X11 id of the window around the view, while the view is realized.
  std::unique_ptr<NativeWindowIds> window_ids_;
  std::unique_ptr<BrowserFeatures> features_;
  int opener_id_ = 0;
  std::vector<GSignalConnection> close_signals_;
  bool close_started_ = false;
  bool ready_to_close_ = false;
  bool fullscreen_used_ = false;
  bool ending_web_process_ = false;
  bool finished_ = false;
  uint64_t main_frame_loads_ = 0;
  bool starting_load_ = false;
  // The engine's error page: asked for, then loading, then shown.
  enum class ErrorPage { kNone, kAsked, kLoading };
  ErrorPage engine_error_page_ = ErrorPage::kNone;
  // The client's main-frame load that waits for the error page.
  std::string load_after_error_page_;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_BROWSER_IMPL_H_
