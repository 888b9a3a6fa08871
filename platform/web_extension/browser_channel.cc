#include "web_extension/browser_channel.h"

#include "src/glib/g_unique_ptr.h"
#include "src/ipc/ipc_messages.h"

namespace web_extension {
namespace {

// GVariant strings must be valid UTF-8; frame names come from page markup.
std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return text;
  GUniqueChars valid(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return valid.get();
}

}  // namespace

BrowserChannel::BrowserChannel(WebKitWebPage* page) : page_(page) {}

void BrowserChannel::SendFrameDocument(guint64 frame_id,
                                       bool is_main_frame,
                                       const std::string& url,
                                       const std::string& name) {
  Send(ipc::kFrameDocument.name,
       g_variant_new(ipc::kFrameDocument.type, frame_id,
                     static_cast<gboolean>(is_main_frame),
                     ValidUtf8(url).c_str(), ValidUtf8(name).c_str()));
}

void BrowserChannel::SendFrameDestroyed(guint64 frame_id) {
  Send(ipc::kFrameDestroyed.name,
       g_variant_new(ipc::kFrameDestroyed.type, frame_id));
}

void BrowserChannel::SendProcessMessage(guint64 frame_id,
                                        const std::string& name,
                                        GVariant* arguments) {
  if (!arguments || !g_variant_is_of_type(arguments, G_VARIANT_TYPE("av")))
    return;
  Send(ipc::kProcessMessageToBrowser.name,
       g_variant_new(ipc::kProcessMessageToBrowser.type, frame_id,
                     ValidUtf8(name).c_str(), arguments));
}

void BrowserChannel::Send(const char* name, GVariant* parameters) {
  // Both the message and its parameters are floating: the call consumes
  // them. No reply is expected, so there is no callback.
  webkit_web_page_send_message_to_view(
      page_, webkit_user_message_new(name, parameters), nullptr, nullptr,
      nullptr);
}

}  // namespace web_extension
