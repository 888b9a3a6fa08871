/*
 * Binds one agent to a WebKit page and moves data both ways between the page's frames and the
 * browser. The constructor fills the handler table and then connects two page signals: outgoing
 * requests are rewritten or cancelled in place, and user messages are unpacked and routed by name
 * and type. A new document first clears the old state, then is reported, and only then gets its
 * script functions. Script contexts are not cached: each use looks the frame up by id again, so a
 * message for a frame that is gone ends quietly.
 */
#include "web_extension/page_agent.h"

#include <algorithm>
#include <optional>
#include <string>

#include "src/ipc/ipc_messages.h"
#include "src/ipc/network_url.h"
#include "web_extension/core/message_codec.h"
#include "web_extension/core/request_rewriter.h"
#include "web_extension/frame_name_reader.h"
#include "web_extension/script_util.h"

namespace web_extension {
namespace {

constexpr char kAgentKey[] = "solvenda-page-agent";

// The type is checked along with the name because g_variant_get() needs a value that fits its
// format string. A message with the right name but another layout therefore matches nothing and is
// reported as unhandled.
bool IsMessage(WebKitUserMessage* message,
               const ipc::MessageDef& message_def,
               GVariant* parameters) {
  return g_strcmp0(webkit_user_message_get_name(message), message_def.name) ==
             0 &&
         parameters &&
         g_variant_is_of_type(parameters, G_VARIANT_TYPE(message_def.type));
}

void DeleteAgent(gpointer agent) {
  delete static_cast<PageAgent*>(agent);
}

}  // namespace

// static
void PageAgent::Attach(WebKitWebPage* page, const PageAgentServices& services) {
  // Setting the key again would make GObject delete the first agent with its frames and pending
  // queries. A second call therefore changes nothing, and its |services| are ignored.
  if (From(page))
    return;
  g_object_set_data_full(G_OBJECT(page), kAgentKey,
                         new PageAgent(page, services), &DeleteAgent);
}

// static
PageAgent* PageAgent::From(WebKitWebPage* page) {
  if (!page)
    return nullptr;
  return static_cast<PageAgent*>(g_object_get_data(G_OBJECT(page), kAgentKey));
}

// The lambdas capture |this| before |frames_| is constructed, so the members that receive them
// must not call them from their constructors.
PageAgent::PageAgent(WebKitWebPage* page, const PageAgentServices& services)
    : services_(services),
      channel_(page),
      queries_([this](guint64 frame_id,
                      const std::string& name,
                      GVariant* arguments) {
        SendProcessMessage(frame_id, name, arguments);
      }),
      audio_([this](guint64 frame_id) { return MainWorldContext(frame_id); }),
      pushes_([this](guint64 frame_id) { return MainWorldContext(frame_id); }),
      frames_([this](guint64 frame_id) { OnFrameDestroyed(frame_id); }) {
  queries_.RegisterHandlers(handlers_);
  audio_.RegisterHandlers(handlers_);
  pushes_.RegisterHandlers(handlers_);
  // Without the test probe |probe_| stays null, which is why its other uses test it first.
  if (services_.test_probe) {
    probe_ = std::make_unique<TestProbe>(
        [this](guint64 frame_id, const std::string& name, GVariant* arguments) {
          SendProcessMessage(frame_id, name, arguments);
        });
    probe_->RegisterHandlers(handlers_);
  }
  // Connected last, when the handler table is filled and the members the handlers use exist.
  send_request_ = GSignalConnection::Connect(
      page, "send-request", G_CALLBACK(&PageAgent::OnSendRequest), this);
  user_message_ =
      GSignalConnection::Connect(page, "user-message-received",
                                 G_CALLBACK(&PageAgent::OnUserMessage), this);
}

// Members go in reverse order of declaration: the two signal connections first, then |frames_|,
// and only later |queries_| and |channel_|, which OnFrameDestroyed() uses.
PageAgent::~PageAgent() = default;

void PageAgent::OnWindowObjectCleared(WebKitFrame* frame) {
  const guint64 frame_id = webkit_frame_get_id(frame);
  const bool is_main = webkit_frame_is_main_frame(frame);
  // A main-frame document ends the whole page's state, a sub-frame document only its own. If
  // frames 1 (main), 2 and 3 exist, a new document in 1 forgets 2 and 3 and drops all queries; one
  // in 2 leaves the queries of 1 and 3 pending. This must come before Install(), so that no new
  // query is dropped with the old ones.
  if (is_main) {
    frames_.ForgetAllExcept(frame_id);
    queries_.DropAll();
    if (probe_)
      probe_->DropAll();
  } else {
    queries_.DropFrame(frame_id);
    if (probe_)
      probe_->DropFrame(frame_id);
  }
  // Needed for sub-frames and the main frame alike: MainWorldContext() finds only frames added
  // here.
  frames_.Add(frame);
  const char* url = webkit_frame_get_uri(frame);
  channel_.SendFrameDocument(frame_id, is_main, url ? url : "",
                             services_.frame_names->Read(frame));

  GRefPtr<JSCContext> context =
      GRefPtr<JSCContext>::Adopt(webkit_frame_get_js_context_for_script_world(
          frame, webkit_script_world_get_default()));
  if (!context)
    return;
  InstallWellFormedText(context.get());
  queries_.Install(frame_id, context.get());
  if (probe_)
    probe_->Install(frame_id, context.get());
}

// static
gboolean PageAgent::OnSendRequest(WebKitWebPage*,
                                  WebKitURIRequest* request,
                                  WebKitURIResponse*,
                                  gpointer data) {
  auto* self = static_cast<PageAgent*>(data);
  const char* uri = webkit_uri_request_get_uri(request);
  // Returning FALSE lets the request go on unchanged.
  if (!uri)
    return FALSE;
  std::optional<std::string> rewritten = self->services_.rewriter->Rewrite(uri);
  // |uri| belongs to the request and may be freed by this call, so the code below reads it only
  // when nothing was rewritten.
  if (rewritten)
    webkit_uri_request_set_uri(request, rewritten->c_str());
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  if (headers && !self->services_.user_agent.empty()) {
    soup_message_headers_replace(headers, "User-Agent",
                                 self->services_.user_agent.c_str());
  }
  // TRUE cancels the request.
  return self->offline_ && ipc::IsNetworkUrl(rewritten ? *rewritten : uri)
             ? TRUE
             : FALSE;
}

// static
gboolean PageAgent::OnUserMessage(WebKitWebPage*,
                                  WebKitUserMessage* message,
                                  gpointer data) {
  // TRUE tells WebKit that the message was taken. It is returned even when the frame turns out to
  // be unknown, since the message was still meant for this agent.
  auto* self = static_cast<PageAgent*>(data);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (IsMessage(message, ipc::kExecuteJavaScript, parameters)) {
    self->ExecuteJavaScript(parameters);
    return TRUE;
  }
  if (IsMessage(message, ipc::kLoadUrl, parameters)) {
    self->LoadUrl(parameters);
    return TRUE;
  }
  if (IsMessage(message, ipc::kProcessMessageToRenderer, parameters)) {
    self->DeliverProcessMessage(parameters);
    return TRUE;
  }
  if (IsMessage(message, ipc::kPageSetOffline, parameters)) {
    self->SetOffline(parameters);
    return TRUE;
  }
  return FALSE;
}

void PageAgent::SetOffline(GVariant* parameters) {
  // g_variant_get() writes a gboolean, which is as wide as an int, so a bool must not be passed
  // here.
  gboolean offline = FALSE;
  g_variant_get(parameters, ipc::kPageSetOffline.type, &offline);
  offline_ = offline;
}

// Runs while the frame is being finalized, so only its id may be used. A frame dropped by
// ForgetAllExcept() does not come through here.
void PageAgent::OnFrameDestroyed(guint64 frame_id) {
  queries_.DropFrame(frame_id);
  if (probe_)
    probe_->DropFrame(frame_id);
  channel_.SendFrameDestroyed(frame_id);
}

void PageAgent::SendProcessMessage(guint64 frame_id,
                                   const std::string& name,
                                   GVariant* arguments) {
  channel_.SendProcessMessage(frame_id, name, arguments);
}

GRefPtr<JSCContext> PageAgent::MainWorldContext(guint64 frame_id) const {
  WebKitFrame* frame = frames_.Find(frame_id);
  if (!frame)
    return nullptr;
  return GRefPtr<JSCContext>::Adopt(
      webkit_frame_get_js_context_for_script_world(
          frame, webkit_script_world_get_default()));
}

void PageAgent::ExecuteJavaScript(GVariant* parameters) {
  guint64 frame_id = 0;
  const char* code = nullptr;
  const char* url = nullptr;
  gint32 line = 0;
  // The "&s" strings are borrowed from |parameters| and stay valid only as long as it does; they
  // must not be freed or kept.
  g_variant_get(parameters, "(t&s&si)", &frame_id, &code, &url, &line);
  GRefPtr<JSCContext> context = MainWorldContext(frame_id);
  if (!context)
    return;
  // The length -1 means that |code| ends at its null byte. Line numbers start at 1, so a |line| of
  // 0 or -5 becomes 1 before the cast to unsigned. The script's value is not sent back.
  GRefPtr<JSCValue> result =
      GRefPtr<JSCValue>::Adopt(jsc_context_evaluate_with_source_uri(
          context.get(), code, -1, url, static_cast<guint>(std::max(line, 1))));
  ClearException(context.get());
}

void PageAgent::LoadUrl(GVariant* parameters) {
  guint64 frame_id = 0;
  const char* url = nullptr;
  g_variant_get(parameters, "(t&s)", &frame_id, &url);
  GRefPtr<JSCContext> context = MainWorldContext(frame_id);
  if (!context)
    return;
  // The extension API cannot navigate a frame; assigning location.href as a
  // string value (never as script text) does, whatever the URL contains.
  GRefPtr<JSCValue> global =
      GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context.get()));
  GRefPtr<JSCValue> location = GRefPtr<JSCValue>::Adopt(
      jsc_value_object_get_property(global.get(), "location"));
  if (location && jsc_value_is_object(location.get())) {
    GRefPtr<JSCValue> target =
        GRefPtr<JSCValue>::Adopt(jsc_value_new_string(context.get(), url));
    jsc_value_object_set_property(location.get(), "href", target.get());
  }
  ClearException(context.get());
}

void PageAgent::DeliverProcessMessage(GVariant* parameters) {
  guint64 frame_id = 0;
  const char* name = nullptr;
  gboolean shared_memory = FALSE;
  GVariant* raw_payload = nullptr;
  // "v" hands over a new reference, unlike the borrowed name, so the payload is adopted below and
  // released on each return path.
  g_variant_get(parameters, "(t&sbv)", &frame_id, &name, &shared_memory,
                &raw_payload);
  GRefPtr<GVariant> payload = GRefPtr<GVariant>::Adopt(raw_payload);
  // The flag and the payload type must agree, because handlers choose how to read the payload by
  // the flag alone.
  const char* expected = shared_memory ? "ay" : "av";
  if (!g_variant_is_of_type(payload.get(), G_VARIANT_TYPE(expected)))
    return;
  RendererMessage message;
  message.frame_id = frame_id;
  message.name = name;
  message.shared_memory = shared_memory;
  // Borrowed from the local |payload|, so a handler that needs it after Dispatch() returns must
  // take its own reference. The result of Dispatch() is not used: a name without a handler is
  // dropped.
  message.payload = payload.get();
  handlers_.Dispatch(message);
}

}  // namespace web_extension
