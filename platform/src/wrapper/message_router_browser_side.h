// CefMessageRouterBrowserSide over the router messages of
// ipc/router_messages.h.
//
// Each incoming query gets a router id (1, 2, ...) and an entry in the
// pending table before the first handler sees it, so that a cancel arriving
// while a handler still runs finds it. Answers come back through the
// callbacks' reply channel as UI tasks and count only while the query is
// still in the table; that one check is what keeps a query from being
// answered twice or after its cancel.
//
// Threading: UI thread (see cef_message_router.h). Release the router on the
// UI thread too; queries still pending then are dropped without notice.
#ifndef PLATFORM_SRC_WRAPPER_MESSAGE_ROUTER_BROWSER_SIDE_H_
#define PLATFORM_SRC_WRAPPER_MESSAGE_ROUTER_BROWSER_SIDE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/wrapper/cef_message_router.h"
#include "src/wrapper/pending_query_table.h"
#include "src/wrapper/reply_channel.h"

namespace platform {

class MessageRouterBrowserSide : public CefMessageRouterBrowserSide {
 public:
  MessageRouterBrowserSide();
  MessageRouterBrowserSide(const MessageRouterBrowserSide&) = delete;
  MessageRouterBrowserSide& operator=(const MessageRouterBrowserSide&) = delete;

  bool AddHandler(Handler* handler, bool first) override;
  bool RemoveHandler(Handler* handler) override;
  void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) override;
  int GetPendingCount(CefRefPtr<CefBrowser> browser, Handler* handler) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  ~MessageRouterBrowserSide() override;

  bool HasHandler(Handler* handler) const;
  void ReceiveQuery(CefRefPtr<CefBrowser> browser,
                    CefRefPtr<CefFrame> frame,
                    CefRefPtr<CefListValue> arguments);
  void ReceiveCancel(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefFrame> frame,
                     CefRefPtr<CefListValue> arguments);
  // Asks the handlers in turn; answers the page itself when none takes it.
  void Dispatch(int64_t id, const CefString& request);
  // A handler's answer, delivered by the reply channel.
  void OnReply(int64_t id, const QueryReply& reply);
  // Ends every matching query with OnQueryCanceled; |tell_page| also sends
  // the frame a done message so the page drops its callbacks.
  void CancelWhere(const PendingQueryTable::Filter& filter, bool tell_page);

  static void SendResponse(const PendingQuery& query, const QueryReply& reply);
  static void SendDone(const PendingQuery& query);

  std::vector<Handler*> handlers_;
  PendingQueryTable pending_;
  int64_t next_id_ = 1;
  // Declared last so it goes first: no answer reaches a half-destroyed
  // router.
  std::shared_ptr<ReplyChannel> channel_;

  IMPLEMENT_REFCOUNTING(MessageRouterBrowserSide);
};

}  // namespace platform

#endif  // PLATFORM_SRC_WRAPPER_MESSAGE_ROUTER_BROWSER_SIDE_H_
