// The Callback a handler gets with a query: it knows only the query's id and
// a weak link to the router (see reply_channel.h), so it may outlive both.
//
// It filters what it can on its own: after the answer that ends the query
// (any answer of a non-persistent query, a failure of a persistent one) it
// sends nothing more. Released while still open, it ends the query with
// Failure(-1, "Query canceled") so the page is never left waiting. The
// router itself decides whether a delivered answer still counts, since the
// query may have been cancelled meanwhile.
//
// Threading: Success and Failure from any thread; Detach on the UI thread.
// The last reference may be dropped on any thread.
#ifndef PLATFORM_SRC_WRAPPER_MESSAGE_ROUTER_CALLBACK_H_
#define PLATFORM_SRC_WRAPPER_MESSAGE_ROUTER_CALLBACK_H_

#include <atomic>
#include <cstdint>
#include <memory>

#include "include/wrapper/cef_message_router.h"
#include "src/wrapper/reply_channel.h"

namespace platform {

class MessageRouterCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  MessageRouterCallback(std::weak_ptr<ReplyChannel> channel,
                        int64_t query_id,
                        bool persistent);
  MessageRouterCallback(const MessageRouterCallback&) = delete;
  MessageRouterCallback& operator=(const MessageRouterCallback&) = delete;

  void Success(const CefString& response) override;
  void Failure(int error_code, const CefString& error_message) override;

  // The handler declined the query: nothing this callback does counts.
  void Detach();

 private:
  ~MessageRouterCallback() override;

  void Send(QueryReply reply);

  const std::weak_ptr<ReplyChannel> channel_;
  const int64_t query_id_;
  const bool persistent_;
  // Set once the callback may send nothing more.
  std::atomic<bool> closed_{false};

  IMPLEMENT_REFCOUNTING(MessageRouterCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_WRAPPER_MESSAGE_ROUTER_CALLBACK_H_
