// The path from a query's callbacks back to the router that owns the query.
//
// The router owns the only strong reference to its channel; callbacks keep
// weak ones. Once the router is gone the channel is gone with it, so an
// answer that comes late finds nothing to deliver to and is dropped.
//
// Threading: Post may be called from any thread; delivery, construction and
// destruction happen on the UI thread.
#ifndef PLATFORM_SRC_WRAPPER_REPLY_CHANNEL_H_
#define PLATFORM_SRC_WRAPPER_REPLY_CHANNEL_H_

#include <cstdint>
#include <memory>

#include "include/base/cef_callback.h"
#include "include/cef_string.h"

namespace platform {

// One answer of a handler: a success with its response, or a failure with
// its error code and message.
struct QueryReply {
  bool success = false;
  int error_code = 0;
  CefString payload;
};

class ReplyChannel {
 public:
  using Receiver = base::RepeatingCallback<void(int64_t, const QueryReply&)>;

  explicit ReplyChannel(Receiver receiver);
  ReplyChannel(const ReplyChannel&) = delete;
  ReplyChannel& operator=(const ReplyChannel&) = delete;
  ~ReplyChannel();

  // Hands |reply| for |query_id| to the UI thread, where it reaches the
  // receiver if the channel still exists then. Replies posted from one
  // thread arrive in the order they were posted.
  static void Post(std::weak_ptr<ReplyChannel> channel,
                   int64_t query_id,
                   QueryReply reply);

 private:
  const Receiver receiver_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_WRAPPER_REPLY_CHANNEL_H_
