/*
 * Records browser callbacks for a test to inspect afterwards. Each callback appends its name to
 * |events|, and many also append a detail to a list of their own, so every list follows the order
 * of the calls. DoClose() and OnBeforeBrowse() give answers that the test has set beforehand.
 * Nothing here clears the lists, so counts add up over the client's life.
 */
#include "tests/support/test_client.h"

#include <algorithm>

namespace test_support {
// Matches the whole name exactly, so a misspelt event gives 0 rather than an error.
int TestClient::Count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

bool TestClient::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  events.push_back("OnProcessMessageReceived");
  messages.push_back({message->GetName().ToString(),
                      frame ? frame->GetIdentifier().ToString() : "", message});
  // Tells CEF that the message was handled, whatever its name.
  return true;
}

void TestClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  events.push_back("OnAfterCreated");
}

bool TestClient::DoClose(CefRefPtr<CefBrowser> browser) {
  events.push_back("DoClose");
  // Asked inside the callback, because the answer can differ once it has returned.
  valid_in_do_close = browser->IsValid();
  return do_close_result;
}

void TestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  events.push_back("OnBeforeClose");
  valid_in_before_close = browser->IsValid();
}

void TestClient::OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                      bool isLoading,
                                      bool canGoBack,
                                      bool canGoForward) {
  events.push_back("OnLoadingStateChange");
  // CEF reports true when loading begins and false when it ends, so one plain load leaves {true,
  // false}.
  loading_states.push_back(isLoading);
}

void TestClient::OnLoadStart(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame,
                             cef_transition_type_t transition_type) {
  // Frames are not told apart: a page with one iframe can add an entry for each of the two.
  events.push_back("OnLoadStart");
}

void TestClient::OnLoadEnd(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           int httpStatusCode) {
  events.push_back("OnLoadEnd");
  load_end_statuses.push_back(httpStatusCode);
}

void TestClient::OnLoadError(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame,
                             cef_errorcode_t errorCode,
                             const CefString& errorText,
                             const CefString& failedUrl) {
  events.push_back("OnLoadError");
  // The strings are copied out, so they stay readable after the call.
  load_errors.push_back(
      {errorCode, errorText.ToString(), failedUrl.ToString()});
}

void TestClient::OnAddressChange(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> frame,
                                 const CefString& url) {
  events.push_back("OnAddressChange");
  addresses.push_back(url.ToString());
}

void TestClient::OnTitleChange(CefRefPtr<CefBrowser> browser,
                               const CefString& title) {
  events.push_back("OnTitleChange");
  titles.push_back(title.ToString());
}

bool TestClient::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefRequest> request,
                                bool user_gesture,
                                bool is_redirect) {
  events.push_back("OnBeforeBrowse");
  const std::string url = request->GetURL().ToString();
  // Noted before the decision, so cancelled navigations are listed too.
  before_browse_urls.push_back(url);
  // An unset cancel_navigation is not called, and the resulting false lets the navigation go on.
  return cancel_navigation && cancel_navigation(url);
}

void TestClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                           cef_termination_status_t status,
                                           int error_code,
                                           const CefString& error_string) {
  events.push_back("OnRenderProcessTerminated");
  terminations.push_back(status);
}

}  // namespace test_support
