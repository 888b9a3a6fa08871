// Hands each page-push message (src/ipc/page_push_message.h) to its
// frame's page: the JSON text becomes an object of the page's own world,
// never script, and the page's onCefCallback gets it. Messages of another
// layout, text that is not a JSON object, and pages without the function
// are dropped.
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_PAGE_PUSH_DISPATCHER_H_
#define PLATFORM_WEB_EXTENSION_PAGE_PUSH_DISPATCHER_H_

#include <jsc/jsc.h>

#include <functional>

#include "src/glib/g_ref_ptr.h"
#include "web_extension/renderer_message_table.h"

namespace web_extension {

class PagePushDispatcher {
 public:
  // The page-world context of a frame, or null when the frame is unknown.
  using ContextOf = std::function<GRefPtr<JSCContext>(guint64 frame_id)>;

  explicit PagePushDispatcher(ContextOf context_of);
  PagePushDispatcher(const PagePushDispatcher&) = delete;
  PagePushDispatcher& operator=(const PagePushDispatcher&) = delete;

  void RegisterHandlers(RendererMessageTable& table);

 private:
  void Dispatch(const RendererMessage& message) const;

  const ContextOf context_of_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_PAGE_PUSH_DISPATCHER_H_
