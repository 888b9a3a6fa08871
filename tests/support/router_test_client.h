// A client that forwards to a message router what the router needs from a
// browser's handlers: process messages, navigations, web-process ends and
// closing. For window tests of the query bridge.
//
// Threading: UI thread.
#ifndef TESTS_SUPPORT_ROUTER_TEST_CLIENT_H_
#define TESTS_SUPPORT_ROUTER_TEST_CLIENT_H_

#include "include/cef_client.h"
#include "include/wrapper/cef_message_router.h"

namespace test_support {

class RouterTestClient : public CefClient,
                         public CefLifeSpanHandler,
                         public CefRequestHandler {
 public:
  explicit RouterTestClient(CefRefPtr<CefMessageRouterBrowserSide> router);
  RouterTestClient(const RouterTestClient&) = delete;
  RouterTestClient& operator=(const RouterTestClient&) = delete;

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status,
                                 int error_code,
                                 const CefString& error_string) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  int terminations = 0;
  bool closed = false;

 private:
  ~RouterTestClient() override = default;

  CefRefPtr<CefMessageRouterBrowserSide> router_;

  IMPLEMENT_REFCOUNTING(RouterTestClient);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_ROUTER_TEST_CLIENT_H_
