/*
 * Offers link clicks that ask for another tab or window to the client's request handler before the
 * web view follows them. OnDecidePolicy filters the decide-policy signal down to navigation
 * actions, and Decide works out the disposition and asks the handler. FALSE leaves the decision to
 * later handlers and the engine's default; TRUE ends the signal there.
 */
#include "src/browser/link_click_events.h"

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/link_click_disposition.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

LinkClickEvents::LinkClickEvents(BrowserImpl* browser)
    : browser_(browser),
      connection_(GSignalConnection::Connect(
          browser->web_view(),
          "decide-policy",
          G_CALLBACK(&LinkClickEvents::OnDecidePolicy),
          this)) {}

LinkClickEvents::~LinkClickEvents() = default;

bool LinkClickEvents::Decide(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(decision);
  if (!action)
    return false;
  const unsigned modifiers = webkit_navigation_action_get_modifiers(action);
  LinkClick click;
  click.button = webkit_navigation_action_get_mouse_button(action);
  click.control = modifiers & GDK_CONTROL_MASK;
  click.shift = modifiers & GDK_SHIFT_MASK;
  const cef_window_open_disposition_t disposition = DispositionForClick(click);
  // Plain left clicks and navigations without a button (button 0) end here, so the handler hears
  // only of clicks such as Ctrl plus left, which gives a background tab.
  if (disposition == CEF_WOD_CURRENT_TAB)
    return false;
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefRequestHandler> handler =
      client ? client->GetRequestHandler() : nullptr;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!handler || !uri)
    return false;
  if (!handler->OnOpenURLFromTab(
          browser_, browser_->GetMainFrame(), ToDisplayUrl(uri), disposition,
          webkit_navigation_action_is_user_gesture(action))) {
    return false;
  }
  // Returning true stops the signal before a default answer is given, so the decision must be
  // settled here; ignoring it cancels the navigation.
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return true;
}

// static
gboolean LinkClickEvents::OnDecidePolicy(WebKitWebView*,
                                         WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type,
                                         gpointer self) {
  // Checked before the cast below, because response decisions arrive through the same signal with
  // another type.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  auto* events = static_cast<LinkClickEvents*>(self);
  // Keeps the browser, and with it this object, alive should the handler release the browser
  // during the call.
  CefRefPtr<BrowserImpl> keep(events->browser_);
  return events->Decide(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

}  // namespace platform
