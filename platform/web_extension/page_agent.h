// The extension's work for one WebKitWebPage: rewrites "http://tests/"
// requests, reports frames to the browser, installs the query bridge (and
// the test probe) in every new document, and serves the browser's messages
// for the page's frames (relayed audio among them: audio_data_dispatcher.h;
// objects pushed as data: page_push_dispatcher.h).
//
// What the browser receives, in order, for each new document of a frame
// (from window-object-cleared, before any script of the document runs):
// ipc::kFrameDocument, and only then can the document's script send
// queries. A main-frame document drops every other frame of the page and
// every pending query of the page without further messages; a sub-frame
// document drops that frame's queries. A frame object that goes away is
// reported with ipc::kFrameDestroyed (unless a main-frame document already
// dropped it).
//
// Threading: the web process's main thread; every signal runs there.
#ifndef PLATFORM_WEB_EXTENSION_PAGE_AGENT_H_
#define PLATFORM_WEB_EXTENSION_PAGE_AGENT_H_

#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

#include "src/glib/g_signal_connection.h"
#include "web_extension/audio_data_dispatcher.h"
#include "web_extension/browser_channel.h"
#include "web_extension/frame_registry.h"
#include "web_extension/page_push_dispatcher.h"
#include "web_extension/query_bridge.h"
#include "web_extension/renderer_message_table.h"
#include "web_extension/test_probe.h"

namespace web_extension {

class FrameNameReader;
class RequestRewriter;

// What every page agent of the process shares; it outlives them all.
struct PageAgentServices {
  const RequestRewriter* rewriter = nullptr;
  const FrameNameReader* frame_names = nullptr;
  bool test_probe = false;
  // Sent as the User-Agent of every HTTP request of the page when not
  // empty: the engine takes only a well-formed form of it.
  std::string user_agent;
};

class PageAgent {
 public:
  // Creates the agent of |page|; the page owns it from then on.
  static void Attach(WebKitWebPage* page, const PageAgentServices& services);
  // The agent of |page|; null before Attach().
  static PageAgent* From(WebKitWebPage* page);

  PageAgent(const PageAgent&) = delete;
  PageAgent& operator=(const PageAgent&) = delete;
  ~PageAgent();

  // A frame of the page got a new document (default script world).
  void OnWindowObjectCleared(WebKitFrame* frame);

 private:
  PageAgent(WebKitWebPage* page, const PageAgentServices& services);

  static gboolean OnSendRequest(WebKitWebPage* page,
                                WebKitURIRequest* request,
                                WebKitURIResponse* redirected_response,
                                gpointer data);
  static gboolean OnUserMessage(WebKitWebPage* page,
                                WebKitUserMessage* message,
                                gpointer data);

  void OnFrameDestroyed(guint64 frame_id);
  void SendProcessMessage(guint64 frame_id,
                          const std::string& name,
                          GVariant* arguments);
  void ExecuteJavaScript(GVariant* parameters);
  void LoadUrl(GVariant* parameters);
  void DeliverProcessMessage(GVariant* parameters);
  void SetOffline(GVariant* parameters);
  // The frame's context in the page's own script world; null when unknown.
  GRefPtr<JSCContext> MainWorldContext(guint64 frame_id) const;

  const PageAgentServices services_;
  BrowserChannel channel_;
  RendererMessageTable handlers_;
  QueryBridge queries_;
  AudioDataDispatcher audio_;
  PagePushDispatcher pushes_;
  std::unique_ptr<TestProbe> probe_;
  // Last among the state, so it stops watching frames first.
  FrameRegistry frames_;
  GSignalConnection send_request_;
  GSignalConnection user_message_;
  // While set, requests to the network are cancelled (ipc::kPageSetOffline).
  bool offline_ = false;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_PAGE_AGENT_H_
