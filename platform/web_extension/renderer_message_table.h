// The renderer-side handlers of process messages from the browser, keyed by
// message name, with one optional fallback for names no handler takes.
//
// Threading: the web process's main thread; handlers run there.
#ifndef PLATFORM_WEB_EXTENSION_RENDERER_MESSAGE_TABLE_H_
#define PLATFORM_WEB_EXTENSION_RENDERER_MESSAGE_TABLE_H_

#include <glib.h>

#include <functional>
#include <map>
#include <string>

namespace web_extension {

// A process message for one frame: "av" arguments, or "ay" bytes when
// |shared_memory| is set (the sender checked the type already).
struct RendererMessage {
  guint64 frame_id = 0;
  std::string name;
  bool shared_memory = false;
  GVariant* payload = nullptr;  // Borrowed.
};

class RendererMessageTable {
 public:
  using Handler = std::function<void(const RendererMessage& message)>;

  RendererMessageTable() = default;
  RendererMessageTable(const RendererMessageTable&) = delete;
  RendererMessageTable& operator=(const RendererMessageTable&) = delete;

  void Register(const std::string& name, Handler handler);
  void SetFallback(Handler handler);

  // False when neither a handler nor the fallback took the message.
  bool Dispatch(const RendererMessage& message) const;

 private:
  std::map<std::string, Handler> handlers_;
  Handler fallback_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_RENDERER_MESSAGE_TABLE_H_
