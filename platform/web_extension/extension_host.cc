/*
 * Builds one host from the parsed configuration and ties its lifetime to the extension object. The
 * constructor fills the shared services and then connects two signals: a created page gets an
 * agent, and a cleared window object is passed to the agent of its page. Both handlers receive the
 * host as their data pointer.
 */
#include "web_extension/extension_host.h"

#include <optional>
#include <utility>

namespace web_extension {
namespace {

constexpr char kHostKey[] = "solvenda-extension-host";
constexpr char kUserAgentSwitch[] = "user-agent";

void DeleteHost(gpointer host) {
  delete static_cast<ExtensionHost*>(host);
}

}  // namespace

// static
void ExtensionHost::Start(WebKitWebExtension* extension, GVariant* data) {
  std::optional<ExtensionConfig> config = ExtensionConfig::Parse(data);
  if (!config) {
    g_warning("Web extension: unexpected initialisation data; inactive");
    return;
  }
  // DeleteHost runs when the extension is finalized, or when the same key is set again, so a
  // second Start would replace the first host.
  g_object_set_data_full(G_OBJECT(extension), kHostKey,
                         new ExtensionHost(extension, std::move(*config)),
                         &DeleteHost);
}

ExtensionHost::ExtensionHost(WebKitWebExtension* extension,
                             ExtensionConfig config)
    : config_(std::move(config)), rewriter_(config_.internal_scheme()) {
  // These point at members of this host, so they are valid only as long as it lives.
  services_.rewriter = &rewriter_;
  services_.frame_names = &frame_names_;
  services_.test_probe = config_.HasSwitch(kTestProbeSwitch);
  services_.user_agent = config_.SwitchValue(kUserAgentSwitch);
  // Connected last, once |services_| is complete, since the handlers pass it to Attach.
  page_created_ = GSignalConnection::Connect(
      extension, "page-created", G_CALLBACK(&ExtensionHost::OnPageCreated),
      this);
  window_object_cleared_ = GSignalConnection::Connect(
      webkit_script_world_get_default(), "window-object-cleared",
      G_CALLBACK(&ExtensionHost::OnWindowObjectCleared), this);
}

ExtensionHost::~ExtensionHost() = default;

// static
void ExtensionHost::OnPageCreated(WebKitWebExtension*,
                                  WebKitWebPage* page,
                                  gpointer data) {
  auto* self = static_cast<ExtensionHost*>(data);
  PageAgent::Attach(page, self->services_);
}

// static
void ExtensionHost::OnWindowObjectCleared(WebKitScriptWorld*,
                                          WebKitWebPage* page,
                                          WebKitFrame* frame,
                                          gpointer data) {
  auto* self = static_cast<ExtensionHost*>(data);
  // A page that existed before the host (none today) gets its agent late.
  PageAgent::Attach(page, self->services_);
  if (PageAgent* agent = PageAgent::From(page))
    agent->OnWindowObjectCleared(frame);
}

}  // namespace web_extension
