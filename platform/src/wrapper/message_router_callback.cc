#include "src/wrapper/message_router_callback.h"

#include <utility>

namespace platform {

namespace {

constexpr int kCanceledErrorCode = -1;
constexpr char kCanceledErrorMessage[] = "Query canceled";

}  // namespace

MessageRouterCallback::MessageRouterCallback(
    std::weak_ptr<ReplyChannel> channel,
    int64_t query_id,
    bool persistent)
    : channel_(std::move(channel)),
      query_id_(query_id),
      persistent_(persistent) {}

MessageRouterCallback::~MessageRouterCallback() {
  // A handler that took the query and let go of its callback can never
  // answer; end the query instead of leaving the page waiting.
  if (!closed_.exchange(true))
    Send({false, kCanceledErrorCode, kCanceledErrorMessage});
}

void MessageRouterCallback::Success(const CefString& response) {
  const bool closed = persistent_ ? closed_.load() : closed_.exchange(true);
  if (closed)
    return;
  Send({true, 0, response});
}

void MessageRouterCallback::Failure(int error_code,
                                    const CefString& error_message) {
  if (closed_.exchange(true))
    return;
  Send({false, error_code, error_message});
}

void MessageRouterCallback::Detach() {
  closed_.store(true);
}

void MessageRouterCallback::Send(QueryReply reply) {
  ReplyChannel::Post(channel_, query_id_, std::move(reply));
}

}  // namespace platform
