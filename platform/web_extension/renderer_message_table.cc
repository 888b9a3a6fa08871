/*
 * Routes a message to the handler registered under its exact name, or else to the fallback.
 */
#include "web_extension/renderer_message_table.h"

#include <utility>

namespace web_extension {

void RendererMessageTable::Register(const std::string& name, Handler handler) {
  // Registering a name again replaces its earlier handler.
  handlers_.insert_or_assign(name, std::move(handler));
}

void RendererMessageTable::SetFallback(Handler handler) {
  fallback_ = std::move(handler);
}

bool RendererMessageTable::Dispatch(const RendererMessage& message) const {
  auto it = handlers_.find(message.name);
  if (it != handlers_.end()) {
    // Runs synchronously, so the borrowed payload stays valid throughout.
    it->second(message);
    return true;
  }
  if (!fallback_)
    return false;
  fallback_(message);
  return true;
}

}  // namespace web_extension
