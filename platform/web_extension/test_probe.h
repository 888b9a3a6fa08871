// window.__solvendaProbe, for browser tests only: it exists when the web
// process's switches contain kTestProbeSwitch (tests set it through
// CefBrowserProcessHandler::OnBeforeChildProcessLaunch).
//
//   __solvendaProbe.messages   every process message for this frame that
//                              no other handler took, as {name, args, bytes}:
//                              |args| the decoded arguments ([] for shared
//                              memory), |bytes| the size of a shared-memory
//                              message (0 otherwise)
//   __solvendaProbe.frameId()  this frame's id as decimal text, as the
//                              extension knows it
//   __solvendaProbe.send(name, args)
//                              sends a process message to the browser;
//                              throws a TypeError for a non-string name or
//                              arguments that cannot be sent
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_TEST_PROBE_H_
#define PLATFORM_WEB_EXTENSION_TEST_PROBE_H_

#include <jsc/jsc.h>

#include <functional>
#include <memory>
#include <string>

#include "web_extension/renderer_message_table.h"

namespace web_extension {

class TestProbe {
 public:
  using Sender = std::function<
      void(guint64 frame_id, const std::string& name, GVariant* arguments)>;

  explicit TestProbe(Sender send);
  TestProbe(const TestProbe&) = delete;
  TestProbe& operator=(const TestProbe&) = delete;
  ~TestProbe();

  // Defines the probe on the global object of a frame's new document.
  void Install(guint64 frame_id, JSCContext* context);
  // Records the messages no other handler takes.
  void RegisterHandlers(RendererMessageTable& table);

  void DropFrame(guint64 frame_id);
  void DropAll();

 private:
  struct State;
  struct FunctionData;

  static JSCValue* OnFrameId(GPtrArray* arguments, gpointer data);
  static JSCValue* OnSend(GPtrArray* arguments, gpointer data);
  void Record(const RendererMessage& message);

  std::shared_ptr<State> state_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_TEST_PROBE_H_
