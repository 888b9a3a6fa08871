/*
 * Matches each user message of the view by name against a fixed table and, when its parameters
 * have the declared type, unpacks them into calls on the browser's frames, features or client. The
 * constructor connects the signal with this object as its user data, and the static callback casts
 * that pointer back and dispatches. The handlers meet in the browser's frame list: document and
 * destroyed messages update it, and a process message goes to the client only if its frame is
 * found there.
 */
#include "src/browser/web_view_messages.h"

#include <cstring>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_client.h"
#include "src/browser/browser_features.h"
#include "src/browser/browser_impl.h"
#include "src/browser/process_message_impl.h"
#include "src/ipc/ipc_messages.h"
#include "src/ipc/value_variant.h"

namespace platform {
namespace {

struct Route {
  const ipc::MessageDef* message;
  void (WebViewMessages::*handle)(GVariant* params);
};

}  // namespace

WebViewMessages::WebViewMessages(BrowserImpl* browser)
    : browser_(browser),
      connection_(GSignalConnection::Connect(
          browser->web_view(),
          "user-message-received",
          G_CALLBACK(&WebViewMessages::OnUserMessage),
          this)) {}

WebViewMessages::~WebViewMessages() = default;

bool WebViewMessages::Dispatch(WebKitUserMessage* message) {
  static const Route kRoutes[] = {
      {&ipc::kFrameDocument, &WebViewMessages::OnFrameDocument},
      {&ipc::kFrameDestroyed, &WebViewMessages::OnFrameDestroyed},
      {&ipc::kProcessMessageToBrowser, &WebViewMessages::OnProcessMessage},
  };
  const char* name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  for (const Route& route : kRoutes) {
    if (!name || std::strcmp(name, route.message->name) != 0)
      continue;
    // The handlers unpack with g_variant_get, which needs a value matching its format string, so
    // the type is checked here once for all of them. A mismatch still returns true: the name was
    // ours.
    if (params &&
        g_variant_is_of_type(params, G_VARIANT_TYPE(route.message->type))) {
      (this->*route.handle)(params);
    }
    return true;
  }
  return false;
}

void WebViewMessages::OnFrameDocument(GVariant* params) {
  guint64 frame_id = 0;
  gboolean is_main = FALSE;
  const char* url = nullptr;
  const char* name = nullptr;
  // "&s" borrows: both strings point into params and must not be freed or kept after it.
  g_variant_get(params, "(tb&s&s)", &frame_id, &is_main, &url, &name);
  browser_->frames().OnDocument(frame_id, is_main, url, name);
  if (is_main)
    browser_->features()->OnMainFrameDocument();
}

void WebViewMessages::OnFrameDestroyed(GVariant* params) {
  guint64 frame_id = 0;
  // The declared type doubles as the format string, so changing it changes what this call writes
  // into frame_id.
  g_variant_get(params, ipc::kFrameDestroyed.type, &frame_id);
  browser_->frames().OnDestroyed(frame_id);
}

void WebViewMessages::OnProcessMessage(GVariant* params) {
  guint64 frame_id = 0;
  const char* name = nullptr;
  GVariant* raw_arguments = nullptr;
  g_variant_get(params, "(t&sv)", &frame_id, &name, &raw_arguments);
  // "v" hands over a reference of its own; owning it at once covers the early return below.
  GUniquePtr<GVariant> arguments(raw_arguments);
  CefRefPtr<FrameImpl> frame = browser_->frames().Find(frame_id);
  CefRefPtr<CefListValue> list = ipc::ListFromVariant(arguments.get());
  CefRefPtr<CefClient> client = browser_->client();
  // A frame the web process never reported, or arguments that are not in
  // the wire encoding, do not reach the client.
  if (!frame || !list || !client)
    return;
  CefRefPtr<CefProcessMessage> message =
      new ProcessMessageImpl(name, list, /*read_only=*/true);
  client->OnProcessMessageReceived(browser_, frame.get(), PID_RENDERER,
                                   message);
}

// static
gboolean WebViewMessages::OnUserMessage(WebKitWebView*,
                                        WebKitUserMessage* message,
                                        gpointer self) {
  auto* messages = static_cast<WebViewMessages*>(self);
  // A handler may drop the last other reference to the browser, which owns this object; this one
  // keeps both alive until Dispatch returns.
  CefRefPtr<BrowserImpl> keep(messages->browser_);
  return messages->Dispatch(message);
}

}  // namespace platform
