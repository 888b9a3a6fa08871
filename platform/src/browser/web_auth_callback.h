// The answer a page's load gets to a server's or proxy's request for
// credentials. The engine keeps the load waiting until the answer; a
// callback dropped unanswered counts as Cancel, so the load still ends
// (with the server's 401 or 407 response).
//
// Threading: Continue and Cancel may be called from any thread, once; the
// answer reaches the engine on the UI thread. Given on the UI thread, it
// reaches the engine before the call returns: the engine cancels a
// challenge still open when it reports the start or the end of a load, so
// a handler answering inside the question must not wait for a posted task.
#ifndef PLATFORM_SRC_BROWSER_WEB_AUTH_CALLBACK_H_
#define PLATFORM_SRC_BROWSER_WEB_AUTH_CALLBACK_H_

#include <webkit2/webkit2.h>

#include <atomic>
#include <optional>
#include <string>

#include "include/base/cef_callback.h"
#include "include/cef_urlrequest.h"

namespace platform {

class WebAuthCallback : public CefAuthCallback {
 public:
  struct Credentials {
    std::string username;
    std::string password;
  };
  // Takes the credentials, none for a cancel; runs once, on the UI thread.
  using Answer = base::OnceCallback<void(std::optional<Credentials>)>;

  explicit WebAuthCallback(Answer answer);
  WebAuthCallback(const WebAuthCallback&) = delete;
  WebAuthCallback& operator=(const WebAuthCallback&) = delete;

  // A callback whose answer goes to the engine's |request|.
  static CefRefPtr<WebAuthCallback> ForRequest(
      WebKitAuthenticationRequest* request);

  void Continue(const CefString& username, const CefString& password) override;
  void Cancel() override;

 private:
  ~WebAuthCallback() override;

  // False when an answer was given already.
  bool TakeAnswer();
  void Deliver(std::optional<Credentials> credentials);

  Answer answer_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(WebAuthCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEB_AUTH_CALLBACK_H_
