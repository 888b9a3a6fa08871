// What every browser's client shares: the query router and the task thread
// the bridge functions run on, the resource manager for the internal
// "http://tests/" pages, the focus rule of the first navigation, and the
// bookkeeping of browsers that no root window owns.
//
// Threading: life-span, load, focus and navigation callbacks on the UI
// thread; OnBeforeResourceLoad and GetResourceHandler on TID_IO. The
// router and the task thread exist from the first OnAfterCreated until the
// last OnBeforeClose.
//
// The last OnBeforeClose ends them in this order (browser_task_thread.h):
// the query handlers leave the router, which then goes; the task thread
// runs the tasks queued for them and then releases them (ReleaseHandler,
// on the task thread); then the thread stops. Closing waits at most
// BrowserTaskThread::kStopWait for this; a thread held by a hanging task
// finishes it, releases the handlers and ends on its own.
#ifndef HANDLER_BASE_CLIENT_HANDLER_H_
#define HANDLER_BASE_CLIENT_HANDLER_H_

#include <memory>
#include <set>

#include "handler/browser_task_thread.h"
#include "include/base/thread_checks.h"
#include "include/cef_client.h"
#include "include/cef_thread.h"
#include "include/wrapper/cef_message_router.h"
#include "include/wrapper/cef_resource_manager.h"

namespace client {

// Reference counting comes from the concrete class.
class BaseClientHandler : public CefClient,
                          public CefFocusHandler,
                          public CefLifeSpanHandler,
                          public CefLoadHandler,
                          public CefRequestHandler,
                          public CefResourceRequestHandler {
 public:
  BaseClientHandler();
  BaseClientHandler(const BaseClientHandler&) = delete;
  BaseClientHandler& operator=(const BaseClientHandler&) = delete;

  // The client of |browser|'s host seen as a BaseClientHandler; null while
  // the browser is being created or destroyed, or for a foreign client.
  static CefRefPtr<BaseClientHandler> GetForBrowser(
      CefRefPtr<CefBrowser> browser);
  static CefRefPtr<BaseClientHandler> GetForClient(CefRefPtr<CefClient> client);

  // The address of the concrete class's own static kTypeKey.
  virtual const void* GetTypeKey() const = 0;

  // CefClient:
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefFocusHandler:
  bool OnSetFocus(CefRefPtr<CefBrowser> browser,
                  cef_focus_source_t source) override;

  // CefLifeSpanHandler:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                            bool isLoading,
                            bool canGoBack,
                            bool canGoForward) override;

  // CefRequestHandler:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override;
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      bool is_navigation,
      bool is_download,
      const CefString& request_initiator,
      bool& disable_default_handling) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status,
                                 int error_code,
                                 const CefString& error_string) override;

  // CefResourceRequestHandler (TID_IO):
  cef_return_value_t OnBeforeResourceLoad(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefCallback> callback) override;
  CefRefPtr<CefResourceHandler> GetResourceHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request) override;

  // UI thread.
  int browser_count() const {
    REQUIRE_UI_THREAD();
    return browser_count_;
  }
  CefRefPtr<CefMessageRouterBrowserSide> message_router() const {
    REQUIRE_UI_THREAD();
    return message_router_;
  }
  CefRefPtr<CefThread> task_thread() const {
    REQUIRE_UI_THREAD();
    return task_thread_ ? task_thread_->thread() : nullptr;
  }
  CefRefPtr<CefResourceManager> resource_manager() const {
    REQUIRE_UI_THREAD();
    return resource_manager_;
  }

 protected:
  ~BaseClientHandler() override;

  void set_track_as_other_browser(bool track) {
    track_as_other_browser_ = track;
  }

  // False only during the first navigation when "no-activate" is given.
  bool ShouldRequestFocus() const;

 private:
  void CreateRouterAndTaskThread(CefRefPtr<CefBrowser> browser);
  void ReleaseRouterAndTaskThread();

  bool track_as_other_browser_ = true;
  int browser_count_ = 0;
  CefRefPtr<CefMessageRouterBrowserSide> message_router_;
  std::set<CefMessageRouterBrowserSide::Handler*> message_handler_set_;
  CefRefPtr<CefResourceManager> resource_manager_;
  bool initial_navigation_ = true;
  std::unique_ptr<BrowserTaskThread> task_thread_;
};

}  // namespace client

#endif  // HANDLER_BASE_CLIENT_HANDLER_H_
