/*
 * Passes browser events on to a message router and only then updates its own two fields. A test
 * that sees closed or terminations change therefore knows that the router has already been told.
 */
#include "tests/support/router_test_client.h"

namespace test_support {

RouterTestClient::RouterTestClient(
    CefRefPtr<CefMessageRouterBrowserSide> router)
    : router_(router) {}

bool RouterTestClient::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  // The router's answer is handed back unchanged: true when it handled the message, false when the
  // message is not one of its own.
  return router_->OnProcessMessageReceived(browser, frame, source_process,
                                           message);
}

bool RouterTestClient::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefRequest> request,
                                      bool user_gesture,
                                      bool is_redirect) {
  router_->OnBeforeBrowse(browser, frame);
  // False lets the navigation go on; the router is told only so that it can cancel pending
  // queries.
  return false;
}

void RouterTestClient::OnRenderProcessTerminated(
    CefRefPtr<CefBrowser> browser,
    cef_termination_status_t status,
    int error_code,
    const CefString& error_string) {
  router_->OnRenderProcessTerminated(browser);
  ++terminations;
}

void RouterTestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  router_->OnBeforeClose(browser);
  closed = true;
}

}  // namespace test_support
