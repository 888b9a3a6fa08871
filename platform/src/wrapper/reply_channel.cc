#include "src/wrapper/reply_channel.h"

#include <utility>

#include "include/cef_task.h"

namespace platform {

ReplyChannel::ReplyChannel(Receiver receiver)
    : receiver_(std::move(receiver)) {}

ReplyChannel::~ReplyChannel() = default;

// static
void ReplyChannel::Post(std::weak_ptr<ReplyChannel> channel,
                        int64_t query_id,
                        QueryReply reply) {
  // Always posted, even from the UI thread: answers given inside OnQuery
  // then reach the page after the query is fully set up, and the order of
  // one thread's answers never depends on the thread it runs on.
  CefPostTask(TID_UI, base::OnceClosure([channel = std::move(channel), query_id,
                                         reply = std::move(reply)] {
                std::shared_ptr<ReplyChannel> live = channel.lock();
                if (live)
                  live->receiver_.Run(query_id, reply);
              }));
}

}  // namespace platform
