// The extension's state for the web process: the configuration from the
// browser, and the services the page agents share. It creates an agent for
// every page and routes each frame's new document to its page's agent.
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_EXTENSION_HOST_H_
#define PLATFORM_WEB_EXTENSION_EXTENSION_HOST_H_

#include <webkit2/webkit-web-extension.h>

#include "src/glib/g_signal_connection.h"
#include "web_extension/core/extension_config.h"
#include "web_extension/core/request_rewriter.h"
#include "web_extension/frame_name_reader.h"
#include "web_extension/page_agent.h"

namespace web_extension {

class ExtensionHost {
 public:
  // Creates the host of |extension| from the initialisation data; the
  // extension object owns it from then on. Malformed data leaves the
  // extension inactive.
  static void Start(WebKitWebExtension* extension, GVariant* data);

  ExtensionHost(const ExtensionHost&) = delete;
  ExtensionHost& operator=(const ExtensionHost&) = delete;
  ~ExtensionHost();

 private:
  ExtensionHost(WebKitWebExtension* extension, ExtensionConfig config);

  static void OnPageCreated(WebKitWebExtension* extension,
                            WebKitWebPage* page,
                            gpointer data);
  static void OnWindowObjectCleared(WebKitScriptWorld* world,
                                    WebKitWebPage* page,
                                    WebKitFrame* frame,
                                    gpointer data);

  const ExtensionConfig config_;
  const RequestRewriter rewriter_;
  const FrameNameReader frame_names_;
  PageAgentServices services_;
  GSignalConnection page_created_;
  GSignalConnection window_object_cleared_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_EXTENSION_HOST_H_
