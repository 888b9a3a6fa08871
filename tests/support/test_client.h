// A browser client for tests that records every callback it gets, in order,
// and lets a test steer the answers (DoClose, OnBeforeBrowse).
//
// Threading: UI thread (the test's main thread).
#ifndef TESTS_SUPPORT_TEST_CLIENT_H_
#define TESTS_SUPPORT_TEST_CLIENT_H_

#include <functional>
#include <string>
#include <vector>

#include "include/cef_client.h"

namespace test_support {

// One OnLoadError() call. |code| holds the cef_errorcode_t as a plain int, and |url| is the
// address that failed to load.
struct LoadError {
  int code = 0;
  std::string text;
  std::string url;
};

// One process message. |frame_id| is empty when it came without a frame; |message| holds a
// reference, which keeps the object alive after the callback.
struct ReceivedMessage {
  std::string name;
  std::string frame_id;
  CefRefPtr<CefProcessMessage> message;
};

// One object is both the client and four of its handlers. Their callbacks therefore land in the
// same |events| list, and a test can check the order between, say, a load and a close.
class TestClient : public CefClient,
                   public CefLifeSpanHandler,
                   public CefLoadHandler,
                   public CefDisplayHandler,
                   public CefRequestHandler {
 public:
  TestClient() = default;
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // Callback names in the order they came ("OnAfterCreated", "DoClose"...).
  std::vector<std::string> events;
  // One entry per OnAddressChange(), whichever frame it was for.
  std::vector<std::string> addresses;
  // Repeated titles are kept, as nothing filters duplicates.
  std::vector<std::string> titles;
  // OnLoadingStateChange's isLoading values.
  std::vector<bool> loading_states;
  // In step with the "OnLoadEnd" entries of |events|: the second status belongs to the second such
  // event.
  std::vector<int> load_end_statuses;
  std::vector<LoadError> load_errors;
  std::vector<std::string> before_browse_urls;
  // Only the status of each ended render process; its error code and text are not kept.
  std::vector<cef_termination_status_t> terminations;
  std::vector<ReceivedMessage> messages;
  // Whether the browser was still valid inside DoClose / OnBeforeClose.
  bool valid_in_do_close = false;
  // Both flags start false, so they mean something only once the matching event has been recorded.
  bool valid_in_before_close = false;

  // What DoClose() returns: false lets CEF go on with the close, true tells it that the client
  // handles the closing itself.
  bool do_close_result = false;
  // True cancels the navigation to that URL.
  std::function<bool(const std::string& url)> cancel_navigation;

  int Count(const std::string& event) const;
  // Derived from |events|, so a test that empties that list also resets this.
  bool closed() const { return Count("OnBeforeClose") > 0; }

  // CEF reaches the callbacks below through these getters; a null from one of them would leave
  // that interface's callbacks uncalled.
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  // The audio handler the browser gets; none unless a test sets one.
  CefRefPtr<CefAudioHandler> audio_handler;
  // Returns whatever is set when CEF asks, so a test must set |audio_handler| before then.
  CefRefPtr<CefAudioHandler> GetAudioHandler() override {
    return audio_handler;
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                            bool isLoading,
                            bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   cef_transition_type_t transition_type) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   cef_errorcode_t errorCode,
                   const CefString& errorText,
                   const CefString& failedUrl) override;

  void OnAddressChange(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser,
                     const CefString& title) override;

  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status,
                                 int error_code,
                                 const CefString& error_string) override;

 private:
  // Private, so that only the reference count deletes the object: make it with new and hold it in
  // a CefRefPtr, not on the stack.
  ~TestClient() override = default;

  // Supplies the AddRef() and Release() that all five base classes declare, with one shared count.
  IMPLEMENT_REFCOUNTING(TestClient);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_CLIENT_H_
