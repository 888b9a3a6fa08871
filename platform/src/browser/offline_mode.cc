/*
 * Keeps one flag, offline_, that two paths read: the decide-policy handler, which stops network
 * navigations and reports them as load errors, and TellPage, which sends the flag to the page. Set
 * sends it only on a change, and OnMainFrameDocument sends it again while the switch is on. While
 * the flag is off, the handler leaves each decision to whoever comes next.
 */
#include "src/browser/offline_mode.h"

#include <string>

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/ipc/ipc_messages.h"
#include "src/ipc/network_url.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

OfflineMode::OfflineMode(BrowserImpl* browser)
    : browser_(browser),
      connection_(
          GSignalConnection::Connect(browser->web_view(),
                                     "decide-policy",
                                     G_CALLBACK(&OfflineMode::OnDecidePolicy),
                                     this)) {}

OfflineMode::~OfflineMode() = default;

void OfflineMode::Set(bool offline) {
  if (offline == offline_)
    return;
  offline_ = offline;
  TellPage();
}

void OfflineMode::OnMainFrameDocument() {
  if (offline_)
    TellPage();
}

void OfflineMode::TellPage() {
  browser_->SendToPage(ipc::kPageSetOffline,
                       g_variant_new(ipc::kPageSetOffline.type, offline_));
}

bool OfflineMode::Decide(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(decision);
  WebKitURIRequest* request =
      action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri || !ipc::IsNetworkUrl(ToInternalUrl(uri)))
    return false;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefLoadHandler> handler =
      client ? client->GetLoadHandler() : nullptr;
  if (handler) {
    handler->OnLoadError(browser_, browser_->GetMainFrame(),
                         ERR_INTERNET_DISCONNECTED, "the browser is offline",
                         ToDisplayUrl(uri));
  }
  // True becomes the signal's result and ends its emission, so no later handler decides again on
  // what was just ignored.
  return true;
}

// static
gboolean OfflineMode::OnDecidePolicy(WebKitWebView*,
                                     WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type,
                                     gpointer self) {
  auto* mode = static_cast<OfflineMode*>(self);
  // The type test must come before the cast below, since a response decision is an object of
  // another class.
  if (!mode->offline_ || type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  // OnLoadError runs client code that may let go of the browser, which owns this object; the extra
  // reference keeps both alive until Decide has returned.
  CefRefPtr<BrowserImpl> keep(mode->browser_);
  return mode->Decide(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

}  // namespace platform
