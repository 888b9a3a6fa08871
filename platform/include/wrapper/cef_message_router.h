// The browser side of the query bridge: page script calls
// window.cefQuery({request, persistent, onSuccess, onFailure}) in any frame
// and window.cefQueryCancel(id); the web-process extension forwards those as
// process messages, and this router hands each query to the first handler
// that takes it and carries the handler's answers back to the frame.
//
// Every query ends exactly once: a non-persistent one with its first
// Success or Failure, a persistent one with its Failure, or with a cancel
// (from the page, or from the browser side through RemoveHandler,
// CancelPending, OnBeforeBrowse, OnRenderProcessTerminated or
// OnBeforeClose). Callback calls after the end are ignored.
//
// The web process installs the default names "cefQuery" and
// "cefQueryCancel" in every frame; other names in the config are not
// supported and have no effect. Responses always travel as ordinary process
// messages, whatever their size; |message_size_threshold| is kept for
// source compatibility only.
//
// Threading: create, use and release the router on the UI thread; every
// method runs there, and so do the Handler methods. Callback::Success and
// Callback::Failure may be called from any thread: they post to the UI
// thread, and calls from one thread arrive in the order they were made.
#ifndef PLATFORM_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
#define PLATFORM_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_

#include <cstddef>
#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

struct CefMessageRouterConfig {
  // Only the defaults are supported (see above).
  CefString js_query_function = "cefQuery";
  CefString js_cancel_function = "cefQueryCancel";
  // Unused: responses are never sent through shared memory.
  size_t message_size_threshold = 16384;
};

class CefMessageRouterBrowserSide : public virtual CefBaseRefCounted {
 public:
  // The answer channel of one query. It holds only the query's id and a
  // weak link to the router, so it may outlive the query and the router;
  // calls then do nothing. A callback released while its query is still
  // pending ends the query with Failure(-1, "Query canceled"), so the page
  // never waits for an answer that cannot come.
  class Callback : public virtual CefBaseRefCounted {
   public:
    // Any thread. Answers a non-persistent query (and ends it), or sends one
    // more answer to a persistent query.
    virtual void Success(const CefString& response) = 0;
    // Any thread. Ends the query with an error for the page's onFailure.
    virtual void Failure(int error_code, const CefString& error_message) = 0;
  };

  // Not owned by the router; remove it before it goes away.
  class Handler {
   public:
    // Returns true to take the query; answer it through |callback| now or
    // later. |query_id| is unique within the router. Returning false passes
    // the query to the next handler and detaches |callback|.
    virtual bool OnQuery(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         int64_t query_id,
                         const CefString& request,
                         bool persistent,
                         CefRefPtr<Callback> callback) {
      return false;
    }
    // The query taken by this handler ended without an answer (cancelled by
    // the page or the browser side, or its frame is gone); its callback is
    // dead from now on.
    virtual void OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> frame,
                                 int64_t query_id) {}
    virtual ~Handler() {}
  };

  static CefRefPtr<CefMessageRouterBrowserSide> Create(
      const CefMessageRouterConfig& config);

  // Adds |handler| in front of the others with |first|, else behind them.
  // False when it is already added.
  virtual bool AddHandler(Handler* handler, bool first) = 0;
  // Cancels the handler's pending queries (OnQueryCanceled, and the page
  // drops their callbacks), then removes it. False when it was not added.
  virtual bool RemoveHandler(Handler* handler) = 0;
  // Cancels the pending queries of |browser| (null: of every browser) taken
  // by |handler| (null: by any handler); the page drops their callbacks.
  virtual void CancelPending(CefRefPtr<CefBrowser> browser,
                             Handler* handler) = 0;
  // The number of pending queries, filtered as in CancelPending.
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser,
                              Handler* handler) = 0;

  // Hooks the client forwards from its handlers of the same names.
  //
  // The browser closes: its pending queries are cancelled; nothing is sent.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
  // The web process died: the browser's pending queries are cancelled;
  // nothing is sent, the frames are gone.
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) = 0;
  // |frame| navigates: the pending queries of its document and of the
  // documents inside it are cancelled (for the main frame, all of the
  // browser's), and the page drops their callbacks.
  virtual void OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame) = 0;
  // True when |message| is one of the router's (and then consumed, even
  // when malformed); false leaves it to the client.
  virtual bool OnProcessMessageReceived(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefProcessId source_process,
      CefRefPtr<CefProcessMessage> message) = 0;
};

#endif  // PLATFORM_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
