// Receives the web-process extension's messages for one browser
// (ipc_messages.h) and dispatches them by name; a message whose parameters
// do not have the declared type is dropped.
//
// Threading: UI thread, from the view's "user-message-received".
#ifndef PLATFORM_SRC_BROWSER_WEB_VIEW_MESSAGES_H_
#define PLATFORM_SRC_BROWSER_WEB_VIEW_MESSAGES_H_

#include <webkit2/webkit2.h>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class WebViewMessages {
 public:
  // |browser| owns this object and outlives it.
  explicit WebViewMessages(BrowserImpl* browser);
  WebViewMessages(const WebViewMessages&) = delete;
  WebViewMessages& operator=(const WebViewMessages&) = delete;
  ~WebViewMessages();

  void Disconnect() { connection_.Disconnect(); }

 private:
  // True when the message was one of ours (handled or dropped).
  bool Dispatch(WebKitUserMessage* message);
  void OnFrameDocument(GVariant* params);
  void OnFrameDestroyed(GVariant* params);
  void OnProcessMessage(GVariant* params);

  static gboolean OnUserMessage(WebKitWebView*,
                                WebKitUserMessage* message,
                                gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEB_VIEW_MESSAGES_H_
