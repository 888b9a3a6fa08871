// The web process's side of the wire to the browser process for one page:
// builds the messages of ipc_messages.h and sends them to the page's view.
// Messages of one page arrive in the order they were sent.
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_BROWSER_CHANNEL_H_
#define PLATFORM_WEB_EXTENSION_BROWSER_CHANNEL_H_

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace web_extension {

class BrowserChannel {
 public:
  // |page| must outlive the channel (the page owns the agent that owns it).
  explicit BrowserChannel(WebKitWebPage* page);
  BrowserChannel(const BrowserChannel&) = delete;
  BrowserChannel& operator=(const BrowserChannel&) = delete;

  // ipc::kFrameDocument.
  void SendFrameDocument(guint64 frame_id,
                         bool is_main_frame,
                         const std::string& url,
                         const std::string& name);
  // ipc::kFrameDestroyed.
  void SendFrameDestroyed(guint64 frame_id);
  // ipc::kProcessMessageToBrowser; |arguments| is an "av".
  void SendProcessMessage(guint64 frame_id,
                          const std::string& name,
                          GVariant* arguments);

 private:
  // Sends |parameters| (floating, consumed) as message |name|.
  void Send(const char* name, GVariant* parameters);

  WebKitWebPage* const page_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_BROWSER_CHANNEL_H_
