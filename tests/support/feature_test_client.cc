/*
 * Notes each callback in a public field of the client and answers from the switches the test has
 * set. Popups use the same client unless popup_client names another, so their creation and closing
 * count here as well. CloseFeatureBrowsers builds on that: it compares the number of closed
 * browsers with the number created.
 */
#include "tests/support/feature_test_client.h"

#include "tests/support/browser_test_env.h"

namespace test_support {

bool FeatureTestClient::OnBeforePopup(
    CefRefPtr<CefBrowser>,
    CefRefPtr<CefFrame>,
    int popup_id,
    const CefString& target_url,
    const CefString&,
    cef_window_open_disposition_t target_disposition,
    bool,
    const CefPopupFeatures&,
    CefWindowInfo& windowInfo,
    CefRefPtr<CefClient>& client,
    CefBrowserSettings&,
    CefRefPtr<CefDictionaryValue>&,
    bool*) {
  popups.push_back({popup_id, target_url.ToString(), target_disposition});
  // Keeps a popup that is allowed from showing a window on the screen.
  windowInfo.hidden = true;
  // The parameter arrives holding the opener's client, so leaving it alone makes the popup report
  // here. A popup given another client appears in popups, but not in created or closed.
  if (popup_client)
    client = popup_client;
  return cancel_popups;
}

void FeatureTestClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  // Entries stay after their browser has closed; CloseFeatureBrowsers needs the full count.
  created.push_back(browser);
}

void FeatureTestClient::OnBeforeClose(CefRefPtr<CefBrowser>) {
  ++closed;
}

void FeatureTestClient::OnLoadEnd(CefRefPtr<CefBrowser>,
                                  CefRefPtr<CefFrame>,
                                  int) {
  // Called per frame, so a page with one iframe adds 2.
  ++load_ends;
}

void FeatureTestClient::OnLoadError(CefRefPtr<CefBrowser>,
                                    CefRefPtr<CefFrame>,
                                    cef_errorcode_t errorCode,
                                    const CefString&,
                                    const CefString&) {
  load_errors.push_back(errorCode);
}

bool FeatureTestClient::OnOpenURLFromTab(
    CefRefPtr<CefBrowser>,
    CefRefPtr<CefFrame>,
    const CefString& target_url,
    cef_window_open_disposition_t target_disposition,
    bool user_gesture) {
  open_urls.push_back(
      {target_url.ToString(), target_disposition, user_gesture});
  // True stops the navigation; false lets it go on.
  return take_open_urls;
}

bool FeatureTestClient::OnCertificateError(CefRefPtr<CefBrowser>,
                                           cef_errorcode_t cert_error,
                                           const CefString& request_url,
                                           CefRefPtr<CefSSLInfo> ssl_info,
                                           CefRefPtr<CefCallback> callback) {
  // The callback is kept so that the test can answer later. With true the request waits for that
  // answer; with false it is cancelled at once.
  certificate_questions.push_back(
      {cert_error, request_url.ToString(), ssl_info, callback});
  return take_certificate_errors;
}

void FeatureTestClient::OnDocumentAvailableInMainFrame(CefRefPtr<CefBrowser>) {
  ++documents_available;
}

bool FeatureTestClient::OnRequestMediaAccessPermission(
    CefRefPtr<CefBrowser>,
    CefRefPtr<CefFrame>,
    const CefString& requesting_origin,
    uint32_t requested_permissions,
    CefRefPtr<CefMediaAccessCallback> callback) {
  media_requests.push_back(requested_permissions);
  media_origins.push_back(requesting_origin.ToString());
  // Only a negative value declines the question. 0 is an answer of its own that grants nothing,
  // which is why the field is a signed 64-bit number: every 32-bit permission mask fits beside -1.
  if (media_answer < 0)
    return false;
  callback->Continue(static_cast<uint32_t>(media_answer));
  return true;
}

bool FeatureTestClient::OnSetFocus(CefRefPtr<CefBrowser>,
                                   cef_focus_source_t source) {
  focus_requests.push_back(source);
  return refuse_focus;
}

void FeatureTestClient::OnGotFocus(CefRefPtr<CefBrowser>) {
  ++got_focus;
}

void FeatureTestClient::OnFullscreenModeChange(CefRefPtr<CefBrowser>,
                                               bool fullscreen) {
  // Arrives only if has_display_handler was set, since the getter otherwise returns null.
  fullscreen_changes.push_back(fullscreen);
}

CefRefPtr<CefBrowser> CreateFeatureBrowser(const std::string& url,
                                           CefRefPtr<FeatureTestClient> client,
                                           bool hidden) {
  return CreateTestBrowser(url, client, hidden, 400, 300);
}

bool CloseFeatureBrowsers(CefRefPtr<FeatureTestClient> client) {
  for (const CefRefPtr<CefBrowser>& browser : client->created) {
    // Browsers that have closed already are skipped, but they still count on both sides below.
    if (browser->IsValid())
      browser->GetHost()->CloseBrowser(true);
  }
  // An opener with two popups on this client gives 3, and the wait ends at the third
  // OnBeforeClose. With no browsers, 0 >= 0 holds from the start.
  const int expected = static_cast<int>(client->created.size());
  return RunUntil([&] { return client->closed >= expected; });
}

}  // namespace test_support
