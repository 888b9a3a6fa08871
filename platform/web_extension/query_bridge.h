// window.cefQuery and window.cefQueryCancel in every frame of a page, and
// the page side of their process messages (ipc/router_messages.h).
//
//   cefQuery({request, persistent, onSuccess, onFailure}) → query id
//     Sends kQueryMessage [id, request, persistent] and keeps the two
//     callbacks. Throws a TypeError (and sends nothing) unless the argument
//     is an object whose |request| is a string. Missing or non-function
//     callbacks are simply not called.
//   cefQueryCancel(id)
//     For a pending query of this frame: sends kCancelMessage [id] and drops
//     its callbacks. Unknown ids do nothing; a non-number throws a TypeError.
//
// kResponseMessage calls onSuccess(payload) or onFailure(code, payload);
// kDoneMessage drops the callbacks. Replies for unknown ids (late, already
// cancelled, another frame's) are ignored. Exceptions of page callbacks are
// dropped.
//
// Threading: the web process's main thread; the JS functions run there.
#ifndef PLATFORM_WEB_EXTENSION_QUERY_BRIDGE_H_
#define PLATFORM_WEB_EXTENSION_QUERY_BRIDGE_H_

#include <jsc/jsc.h>

#include <functional>
#include <memory>
#include <string>

#include "web_extension/core/query_callback_table.h"
#include "web_extension/renderer_message_table.h"

namespace web_extension {

class QueryBridge {
 public:
  // Sends a process message [frame id, name, "av" arguments] to the
  // browser.
  using Sender = std::function<
      void(guint64 frame_id, const std::string& name, GVariant* arguments)>;

  explicit QueryBridge(Sender send);
  QueryBridge(const QueryBridge&) = delete;
  QueryBridge& operator=(const QueryBridge&) = delete;
  ~QueryBridge();

  // Defines the two functions on the global object of a frame's new
  // document.
  void Install(guint64 frame_id, JSCContext* context);
  // Takes the router's messages for the renderer.
  void RegisterHandlers(RendererMessageTable& table);

  // The frame's document went: its queries are dropped without a message
  // (the browser learns it from the frame report).
  void DropFrame(guint64 frame_id);
  void DropAll();

 private:
  struct State;
  struct FunctionData;

  static JSCValue* OnQuery(GPtrArray* arguments, gpointer data);
  static JSCValue* OnCancel(GPtrArray* arguments, gpointer data);
  void OnResponse(const RendererMessage& message);
  void OnDone(const RendererMessage& message);

  // Shared with the JS functions, which may outlive the bridge.
  std::shared_ptr<State> state_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_QUERY_BRIDGE_H_
