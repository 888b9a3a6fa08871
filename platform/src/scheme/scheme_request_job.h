// Serves one request of a natively served scheme: finds the handler (the
// browser's resource request handler for the internal "http://tests/"
// scheme, a registered factory for custom schemes), drives it off the UI
// thread and streams its body to the engine through a ResponseSocket.
//
// Threading: Start on the UI thread, from the engine's scheme callback. The
// job then moves between threads: the engine request is only touched on the
// UI thread, the resource request handler on TID_IO, and the resource
// handler (Open, GetResponseHeaders, Read, Cancel) and factories' Create on
// TID_FILE_USER_BLOCKING. Each stage posts the next, so one stage runs at a
// time.
//
// When the engine drops the request before the body is complete (the page
// navigated away, the view closed), the handler's Cancel runs on the worker.
//
// A scheme kept to the frames of some origins (scheme_frame_guard.h) is
// refused before any factory is asked when the guard does not allow the
// view, and its answers carry "Cache-Control: no-store".
#ifndef PLATFORM_SRC_SCHEME_SCHEME_REQUEST_JOB_H_
#define PLATFORM_SRC_SCHEME_SCHEME_REQUEST_JOB_H_

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"
#include "include/cef_resource_handler.h"
#include "include/cef_resource_request_handler.h"
#include "include/cef_response.h"
#include "include/cef_scheme.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"
#include "src/scheme/response_socket.h"

namespace platform {

class BrowserImpl;

class SchemeRequestJob : public CefBaseRefCounted {
 public:
  static void Start(WebKitURISchemeRequest* request);

  SchemeRequestJob(const SchemeRequestJob&) = delete;
  SchemeRequestJob& operator=(const SchemeRequestJob&) = delete;

 private:
  struct ResponseHead {
    int status = 200;
    std::string status_text;
    std::string content_type;
    CefResponse::HeaderMap headers;
    int64_t length = -1;
  };
  struct WeakRefDeleter {
    void operator()(GWeakRef* ref) const;
  };

  explicit SchemeRequestJob(WebKitURISchemeRequest* request);
  ~SchemeRequestJob() override;

  // UI thread.
  void Dispatch(const std::string& url);
  void AskClient();
  // Whether the frames of the asking view may use the scheme of the
  // request (scheme_frame_guard.h).
  bool FramesMayAsk() const;
  void AnswerNotFound();
  void Fail(cef_errorcode_t error);
  void SendHead(const ResponseHead& head, const GRefPtr<GInputStream>& body);
  void FollowRedirect(const std::string& url);
  GRefPtr<WebKitURISchemeRequest> LiveRequest() const;
  static void OnEngineRequestGone(gpointer data, GObject* where_it_was);

  // TID_IO.
  void RunBeforeResourceLoad();
  void TakeClientHandler();

  // Worker thread.
  void CreateFactoryHandler(CefRefPtr<CefSchemeHandlerFactory> factory);
  void OpenHandler(CefRefPtr<CefResourceHandler> handler);
  void ReadHead();
  void Pump();
  void OnReadDone(int bytes_read);
  void WaitWritable();
  void CancelHandler();
  void EndBody();
  static gboolean OnWritable(int fd, GIOCondition condition, gpointer data);

  // Any thread.
  void FailSoon(cef_errorcode_t error);
  void PostReadHead();
  void PostTakeClientHandler();
  void PostReadDone(int bytes_read);

  std::unique_ptr<GWeakRef, WeakRefDeleter> engine_request_;
  std::atomic<bool> engine_gone_{false};

  // Set on the UI thread before the first hop, read by later stages.
  CefRefPtr<BrowserImpl> browser_;
  CefRefPtr<CefFrame> frame_;
  bool main_frame_ = false;
  std::string scheme_;
  CefRefPtr<CefRequest> request_;
  CefRefPtr<CefResourceRequestHandler> request_handler_;

  // UI thread.
  int redirects_ = 0;
  bool answered_ = false;

  // Worker thread.
  CefRefPtr<CefResourceHandler> handler_;
  ResponseSocket socket_;
  std::vector<char> buffer_;
  size_t buffered_ = 0;
  size_t written_ = 0;
  GUniquePtr<GSource> writable_source_;

  IMPLEMENT_REFCOUNTING(SchemeRequestJob);
};

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_REQUEST_JOB_H_
