// A browser client for tests of popups, link clicks, certificates,
// permissions, documents, focus and full screen: records what it is asked and
// answers as the test steers it.
//
// Threading: UI thread (the test's main thread).
#ifndef TESTS_SUPPORT_FEATURE_TEST_CLIENT_H_
#define TESTS_SUPPORT_FEATURE_TEST_CLIENT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "include/cef_client.h"

namespace test_support {

struct PopupRequest {
  int popup_id = 0;
  std::string url;
  cef_window_open_disposition_t disposition = CEF_WOD_UNKNOWN;
};

struct OpenUrlRequest {
  std::string url;
  cef_window_open_disposition_t disposition = CEF_WOD_UNKNOWN;
  bool user_gesture = false;
};

struct CertificateQuestion {
  int error = 0;
  std::string url;
  CefRefPtr<CefSSLInfo> info;
  CefRefPtr<CefCallback> callback;
};

class FeatureTestClient : public CefClient,
                          public CefLifeSpanHandler,
                          public CefLoadHandler,
                          public CefRequestHandler,
                          public CefPermissionHandler,
                          public CefFocusHandler,
                          public CefDisplayHandler {
 public:
  FeatureTestClient() = default;
  FeatureTestClient(const FeatureTestClient&) = delete;
  FeatureTestClient& operator=(const FeatureTestClient&) = delete;

  // Browsers of this client in OnAfterCreated order.
  std::vector<CefRefPtr<CefBrowser>> created;
  int closed = 0;
  std::vector<PopupRequest> popups;
  std::vector<OpenUrlRequest> open_urls;
  std::vector<CertificateQuestion> certificate_questions;
  std::vector<int> load_errors;
  int load_ends = 0;
  std::vector<uint32_t> media_requests;
  std::vector<std::string> media_origins;
  int documents_available = 0;
  std::vector<cef_focus_source_t> focus_requests;
  int got_focus = 0;
  std::vector<bool> fullscreen_changes;

  bool cancel_popups = false;
  // Left null, the client makes popups use itself.
  CefRefPtr<CefClient> popup_client;
  bool take_open_urls = true;
  bool take_certificate_errors = true;
  // The answer to media requests: permissions to grant, or -1 to decline
  // the question (return false).
  int64_t media_answer = -1;
  // The answer to OnSetFocus: true keeps the focus away from the view.
  bool refuse_focus = false;
  // Whether the client has a display handler (full screen reports).
  bool has_display_handler = false;

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefPermissionHandler> GetPermissionHandler() override {
    return this;
  }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override {
    return has_display_handler ? this : nullptr;
  }

  bool OnBeforePopup(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefFrame> frame,
                     int popup_id,
                     const CefString& target_url,
                     const CefString& target_frame_name,
                     cef_window_open_disposition_t target_disposition,
                     bool user_gesture,
                     const CefPopupFeatures& popupFeatures,
                     CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   cef_errorcode_t errorCode,
                   const CefString& errorText,
                   const CefString& failedUrl) override;

  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        const CefString& target_url,
                        cef_window_open_disposition_t target_disposition,
                        bool user_gesture) override;
  bool OnCertificateError(CefRefPtr<CefBrowser> browser,
                          cef_errorcode_t cert_error,
                          const CefString& request_url,
                          CefRefPtr<CefSSLInfo> ssl_info,
                          CefRefPtr<CefCallback> callback) override;
  void OnDocumentAvailableInMainFrame(CefRefPtr<CefBrowser> browser) override;

  bool OnRequestMediaAccessPermission(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      const CefString& requesting_origin,
      uint32_t requested_permissions,
      CefRefPtr<CefMediaAccessCallback> callback) override;

  bool OnSetFocus(CefRefPtr<CefBrowser> browser,
                  cef_focus_source_t source) override;
  void OnGotFocus(CefRefPtr<CefBrowser> browser) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser,
                              bool fullscreen) override;

 private:
  ~FeatureTestClient() override = default;

  IMPLEMENT_REFCOUNTING(FeatureTestClient);
};

// A browser of |client| in a hidden window of its own loading |url|.
CefRefPtr<CefBrowser> CreateFeatureBrowser(const std::string& url,
                                           CefRefPtr<FeatureTestClient> client,
                                           bool hidden = true);

// Closes every browser |client| made and waits until they are gone.
bool CloseFeatureBrowsers(CefRefPtr<FeatureTestClient> client);

}  // namespace test_support

#endif  // TESTS_SUPPORT_FEATURE_TEST_CLIENT_H_
