// The answer a page's load gets to a server's or proxy's request for
// credentials. The engine keeps the load waiting until the answer; a
// callback dropped unanswered counts as Cancel, so the load still ends
// (with the server's 401 or 407 response).
//
// Threading: Continue and Cancel may be called from any thread, once; the
// answer reaches the engine on the UI thread.
#ifndef PLATFORM_SRC_BROWSER_WEB_AUTH_CALLBACK_H_
#define PLATFORM_SRC_BROWSER_WEB_AUTH_CALLBACK_H_

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_urlrequest.h"

namespace platform {

class WebAuthCallback : public CefAuthCallback {
 public:
  explicit WebAuthCallback(WebKitAuthenticationRequest* request);
  WebAuthCallback(const WebAuthCallback&) = delete;
  WebAuthCallback& operator=(const WebAuthCallback&) = delete;

  void Continue(const CefString& username, const CefString& password) override;
  void Cancel() override;

 private:
  ~WebAuthCallback() override;

  // False when an answer was given already.
  bool TakeAnswer();
  static void Authenticate(GRefPtr<WebKitAuthenticationRequest> request,
                           const std::string& username,
                           const std::string& password);
  static void CancelRequest(GRefPtr<WebKitAuthenticationRequest> request);

  GRefPtr<WebKitAuthenticationRequest> request_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(WebAuthCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEB_AUTH_CALLBACK_H_
