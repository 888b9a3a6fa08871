#include "src/browser/web_view_events.h"

#include <string>

#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_client.h"
#include "include/cef_task.h"
#include "src/browser/browser_impl.h"
#include "src/browser/load_error_code.h"
#include "src/browser/navigation_request.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

std::string WithoutFragment(const std::string& uri) {
  return uri.substr(0, uri.find('#'));
}

// |to| is |from| with another fragment.
bool IsFragmentStep(const std::string& from, const std::string& to) {
  return !from.empty() && to.find('#') != std::string::npos &&
         WithoutFragment(from) == WithoutFragment(to);
}

cef_transition_type_t TransitionOf(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return TT_LINK;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return TT_FORM_SUBMIT;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return TT_RELOAD;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return TT_EXPLICIT;
}

int64_t MonotonicMs() {
  return g_get_monotonic_time() / 1000;
}

// Makes a cancelled load again, unless a load of the client's or of the
// page's has started since.
void RepeatLoad(CefRefPtr<BrowserImpl> browser,
                const std::string& uri,
                uint64_t client_loads) {
  if (!browser->IsValid() || browser->main_frame_loads() != client_loads ||
      browser->IsLoading()) {
    return;
  }
  browser->LoadInMainFrame(uri);
}

cef_termination_status_t StatusOf(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return TS_PROCESS_CRASHED;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return TS_PROCESS_OOM;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return TS_PROCESS_WAS_KILLED;
  }
  return TS_ABNORMAL_TERMINATION;
}

const char* DescribeTermination(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "the web process crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "the web process exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "the web process was terminated";
  }
  return "the web process ended";
}

bool IsCertificateError(const GError* error) {
  return error && error->domain == G_TLS_ERROR;
}

// The engine's own rule: no error page for a load that was cancelled or
// handed to a plug-in or a download.
bool EngineShowsErrorPage(const GError* error) {
  return error &&
         !g_error_matches(error, WEBKIT_NETWORK_ERROR,
                          WEBKIT_NETWORK_ERROR_CANCELLED) &&
         !g_error_matches(
             error, WEBKIT_POLICY_ERROR,
             WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
         !g_error_matches(error, WEBKIT_PLUGIN_ERROR,
                          WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

}  // namespace

WebViewEvents::WebViewEvents(BrowserImpl* browser) : browser_(browser) {
  Connect("load-changed", G_CALLBACK(&WebViewEvents::OnLoadChanged));
  Connect("load-failed", G_CALLBACK(&WebViewEvents::OnLoadFailed));
  Connect("load-failed-with-tls-errors",
          G_CALLBACK(&WebViewEvents::OnLoadFailedWithTlsErrors));
  Connect("notify::uri", G_CALLBACK(&WebViewEvents::OnUriChanged));
  Connect("notify::title", G_CALLBACK(&WebViewEvents::OnTitleChanged));
  Connect("decide-policy", G_CALLBACK(&WebViewEvents::OnDecidePolicy));
  Connect("web-process-terminated",
          G_CALLBACK(&WebViewEvents::OnWebProcessTerminated));
}

WebViewEvents::~WebViewEvents() = default;

void WebViewEvents::Connect(const char* signal, GCallback callback) {
  connections_.push_back(
      GSignalConnection::Connect(browser_->web_view(), signal, callback, this));
}

void WebViewEvents::NotifyLoadingState(bool is_loading) {
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefLoadHandler> handler =
      client ? client->GetLoadHandler() : nullptr;
  if (handler) {
    handler->OnLoadingStateChange(browser_, is_loading, browser_->CanGoBack(),
                                  browser_->CanGoForward());
  }
}

int WebViewEvents::MainResourceStatus() const {
  WebKitWebResource* resource =
      webkit_web_view_get_main_resource(browser_->web_view());
  WebKitURIResponse* response =
      resource ? webkit_web_resource_get_response(resource) : nullptr;
  return response
             ? static_cast<int>(webkit_uri_response_get_status_code(response))
             : 0;
}

void WebViewEvents::LoadChanged(WebKitLoadEvent event) {
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefLoadHandler> handler =
      client ? client->GetLoadHandler() : nullptr;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      browser_->OnMainFrameLoadStarted();
      committed_ = false;
      provisional_ = true;
      started_ms_ = MonotonicMs();
      certificate_error_reported_ = false;
      loads_at_start_ = browser_->main_frame_loads();
      NotifyLoadingState(true);
      return;
    case WEBKIT_LOAD_REDIRECTED:
      return;
    case WEBKIT_LOAD_COMMITTED:
      committed_ = true;
      provisional_ = false;
      // The address the load was heading for becomes the page's only now.
      AddressChanged();
      if (handler)
        handler->OnLoadStart(browser_, browser_->GetMainFrame(), transition_);
      return;
    case WEBKIT_LOAD_FINISHED: {
      const bool committed = committed_;
      committed_ = false;
      provisional_ = false;
      transition_ = TT_EXPLICIT;
      // A load that failed before it committed has no end, only its error.
      if (committed && handler)
        handler->OnLoadEnd(browser_, browser_->GetMainFrame(),
                           MainResourceStatus());
      // The client may have closed the browser meanwhile.
      if (browser_->IsValid())
        NotifyLoadingState(false);
      browser_->OnMainFrameLoadEnded();
      return;
    }
  }
}

bool WebViewEvents::LoadAgainIfCancelledEarly(WebKitLoadEvent event,
                                              const char* uri,
                                              const GError* error) {
  if (!uri || !cancelled_load_retry_.ShouldLoadAgain(
                  uri, error, event != WEBKIT_LOAD_STARTED, started_ms_,
                  MonotonicMs())) {
    return false;
  }
  // The address may carry credentials; the log names none.
  LOG(WARNING) << "A main-frame load was cancelled on the connection the "
                  "engine had opened ahead; loading it again";
  CefPostTask(TID_UI,
              base::BindOnce(&RepeatLoad, CefRefPtr<BrowserImpl>(browser_),
                             std::string(uri), browser_->main_frame_loads()));
  return true;
}

void WebViewEvents::LoadFailed(const char* uri, const GError* error) {
  if (certificate_error_reported_ && IsCertificateError(error))
    return;
  const cef_errorcode_t code = LoadErrorCode(error);
  if (code == ERR_NONE)
    return;
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefLoadHandler> handler =
      client ? client->GetLoadHandler() : nullptr;
  if (!handler)
    return;
  handler->OnLoadError(browser_, browser_->GetMainFrame(), code,
                       error && error->message ? error->message : "",
                       ToDisplayUrl(uri ? uri : ""));
}

void WebViewEvents::LoadFailedWithTlsErrors(const char* uri,
                                            GTlsCertificateFlags errors) {
  certificate_error_reported_ = true;
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefLoadHandler> handler =
      client ? client->GetLoadHandler() : nullptr;
  if (!handler)
    return;
  // A page the client loaded while it was asked about the certificate
  // replaces the failed load, which then ends as cancelled.
  if (browser_->main_frame_loads() != loads_at_start_) {
    handler->OnLoadError(browser_, browser_->GetMainFrame(), ERR_ABORTED,
                         "the load was replaced by another",
                         ToDisplayUrl(uri ? uri : ""));
    return;
  }
  handler->OnLoadError(
      browser_, browser_->GetMainFrame(), CertificateErrorCode(errors),
      "the server's certificate is not trusted", ToDisplayUrl(uri ? uri : ""));
}

bool WebViewEvents::StartingOrProvisional() const {
  if (provisional_)
    return true;
  if (browser_->StartingLoad()) {
    // Only the fragment changes: the engine scrolls within the page on
    // screen, with no load to commit.
    const char* uri = webkit_web_view_get_uri(browser_->web_view());
    return !uri || !IsFragmentStep(reported_uri_, uri);
  }
  // A page's own navigation names its address just before its start.
  return webkit_web_view_is_loading(browser_->web_view()) && !committed_;
}

void WebViewEvents::AddressChanged() {
  const char* uri = webkit_web_view_get_uri(browser_->web_view());
  reported_uri_ = uri ? uri : "";
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefDisplayHandler> handler =
      client ? client->GetDisplayHandler() : nullptr;
  if (uri && handler)
    handler->OnAddressChange(browser_, browser_->GetMainFrame(),
                             ToDisplayUrl(uri));
}

void WebViewEvents::TitleChanged() {
  const char* title = webkit_web_view_get_title(browser_->web_view());
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefDisplayHandler> handler =
      client ? client->GetDisplayHandler() : nullptr;
  // The engine clears the title when a navigation starts; only real titles
  // are news.
  if (title && *title && handler)
    handler->OnTitleChange(browser_, title);
}

bool WebViewEvents::DecideNavigation(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(decision);
  if (!action)
    return false;
  transition_ =
      TransitionOf(webkit_navigation_action_get_navigation_type(action));
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefRequestHandler> handler =
      client ? client->GetRequestHandler() : nullptr;
  if (!handler)
    return false;
  // The engine does not tell which frame navigates (sub-frame navigations
  // come here too), so the main frame is named.
  CefRefPtr<CefRequest> request = NavigationRequest(
      webkit_navigation_action_get_request(action), transition_);
  const bool cancel =
      handler->OnBeforeBrowse(browser_, browser_->GetMainFrame(), request,
                              webkit_navigation_action_is_user_gesture(action),
                              webkit_navigation_action_is_redirect(action));
  if (!cancel)
    return false;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return true;
}

void WebViewEvents::ProcessTerminated(
    WebKitWebProcessTerminationReason reason) {
  browser_->frames().OnProcessGone();
  committed_ = false;
  provisional_ = false;
  if (browser_->EndingWebProcessForClose())
    return;  // the close ended it on purpose
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefRequestHandler> handler =
      client ? client->GetRequestHandler() : nullptr;
  if (handler) {
    handler->OnRenderProcessTerminated(browser_, StatusOf(reason),
                                       static_cast<int>(reason),
                                       DescribeTermination(reason));
  }
}

// static
void WebViewEvents::OnLoadChanged(WebKitWebView*,
                                  WebKitLoadEvent event,
                                  gpointer self) {
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->LoadChanged(event);
}

// static
gboolean WebViewEvents::OnLoadFailed(WebKitWebView*,
                                     WebKitLoadEvent event,
                                     gchar* uri,
                                     GError* error,
                                     gpointer self) {
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  // Neither the client nor the engine's error page hears of a failure that
  // is made again.
  if (events->LoadAgainIfCancelledEarly(event, uri, error))
    return TRUE;
  // A certificate failure was reported earlier, from the TLS signal; a page
  // the client loaded then counts too.
  const uint64_t loads = events->certificate_error_reported_
                             ? events->loads_at_start_
                             : keep->main_frame_loads();
  events->LoadFailed(uri, error);
  // A client that loaded a page of its own (an error page) keeps it; the
  // engine's error page would replace it. Otherwise the engine's page shows,
  // asked for here so that a page the client loads a moment later (once it
  // has decided) waits for it instead of being replaced by it.
  if (keep->main_frame_loads() != loads)
    return TRUE;
  if (!EngineShowsErrorPage(error))
    return FALSE;
  keep->ShowEngineErrorPage(uri, error->message);
  return TRUE;
}

// static
gboolean WebViewEvents::OnLoadFailedWithTlsErrors(WebKitWebView*,
                                                  gchar* uri,
                                                  GTlsCertificate*,
                                                  GTlsCertificateFlags errors,
                                                  gpointer self) {
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->LoadFailedWithTlsErrors(uri, errors);
  return FALSE;  // "load-failed" follows; LoadFailed skips it
}

// static
void WebViewEvents::OnUriChanged(GObject*, GParamSpec*, gpointer self) {
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  // The engine names a load's address (and each redirect's) as the load
  // starts; the page on screen keeps its own until the new one commits,
  // which reports it. Same-document changes come here outside a load.
  if (events->StartingOrProvisional())
    return;
  events->AddressChanged();
}

// static
void WebViewEvents::OnTitleChanged(GObject*, GParamSpec*, gpointer self) {
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->TitleChanged();
}

// static
gboolean WebViewEvents::OnDecidePolicy(WebKitWebView*,
                                       WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type,
                                       gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  return events->DecideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

// static
void WebViewEvents::OnWebProcessTerminated(
    WebKitWebView*,
    WebKitWebProcessTerminationReason reason,
    gpointer self) {
  auto* events = static_cast<WebViewEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->ProcessTerminated(reason);
}

}  // namespace platform
