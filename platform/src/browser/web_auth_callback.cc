#include "src/browser/web_auth_callback.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/browser/webkit_credential_ptr.h"

namespace platform {

WebAuthCallback::WebAuthCallback(WebKitAuthenticationRequest* request)
    : request_(GRefPtr<WebKitAuthenticationRequest>::Ref(request)) {}

WebAuthCallback::~WebAuthCallback() {
  if (TakeAnswer())
    CancelRequest(std::move(request_));
}

bool WebAuthCallback::TakeAnswer() {
  return !answered_.exchange(true);
}

void WebAuthCallback::Continue(const CefString& username,
                               const CefString& password) {
  if (!TakeAnswer())
    return;
  CefPostTask(TID_UI, base::BindOnce(&WebAuthCallback::Authenticate,
                                     std::move(request_), username.ToString(),
                                     password.ToString()));
}

void WebAuthCallback::Cancel() {
  if (TakeAnswer())
    CancelRequest(std::move(request_));
}

// static
void WebAuthCallback::Authenticate(GRefPtr<WebKitAuthenticationRequest> request,
                                   const std::string& username,
                                   const std::string& password) {
  // Kept for the session, as a browser does, so that every resource of the
  // same protection space is not asked again.
  WebKitCredentialPtr credential(
      webkit_credential_new(username.c_str(), password.c_str(),
                            WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
  webkit_authentication_request_authenticate(request.get(), credential.get());
}

// static
void WebAuthCallback::CancelRequest(
    GRefPtr<WebKitAuthenticationRequest> request) {
  CefPostTask(TID_UI, base::BindOnce(
                          [](GRefPtr<WebKitAuthenticationRequest> pending) {
                            webkit_authentication_request_cancel(pending.get());
                          },
                          std::move(request)));
}

}  // namespace platform
