/*
 * Carries one answer, credentials or a cancel, from the client to a waiting authentication
 * request. Continue, Cancel and the destructor each claim the answer through TakeAnswer, and the
 * one that gets it passes it to Deliver, which runs the stored callback on the UI thread.
 */
#include "src/browser/web_auth_callback.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "src/browser/webkit_credential_ptr.h"
#include "src/glib/g_ref_ptr.h"
#include "src/task/run_on_ui_thread.h"

namespace platform {

namespace {

void AnswerRequest(GRefPtr<WebKitAuthenticationRequest> request,
                   std::optional<WebAuthCallback::Credentials> credentials) {
  if (!credentials) {
    webkit_authentication_request_cancel(request.get());
    return;
  }
  // Kept for the session, as a browser does, so that every resource of the
  // same protection space is not asked again.
  WebKitCredentialPtr credential(webkit_credential_new(
      credentials->username.c_str(), credentials->password.c_str(),
      WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
  webkit_authentication_request_authenticate(request.get(), credential.get());
}

}  // namespace

WebAuthCallback::WebAuthCallback(Answer answer) : answer_(std::move(answer)) {}

// static
CefRefPtr<WebAuthCallback> WebAuthCallback::ForRequest(
    WebKitAuthenticationRequest* request) {
  // The bound reference keeps the request alive until the answer has run, however late the client
  // gives it.
  return new WebAuthCallback(base::BindOnce(
      &AnswerRequest, GRefPtr<WebKitAuthenticationRequest>::Ref(request)));
}

WebAuthCallback::~WebAuthCallback() {
  if (TakeAnswer())
    Deliver(std::nullopt);
}

bool WebAuthCallback::TakeAnswer() {
  // The exchange returns the old value, so just the first caller sees true, even when Continue and
  // Cancel race on two threads.
  return !answered_.exchange(true);
}

void WebAuthCallback::Continue(const CefString& username,
                               const CefString& password) {
  if (TakeAnswer())
    Deliver(Credentials{username.ToString(), password.ToString()});
}

void WebAuthCallback::Cancel() {
  if (TakeAnswer())
    Deliver(std::nullopt);
}

void WebAuthCallback::Deliver(std::optional<Credentials> credentials) {
  // Call only after TakeAnswer gave true, since this empties |answer_|. The closure owns all it
  // needs and does not capture |this|, because the destructor also comes here and the object may
  // be gone when the closure runs.
  RunOnUiThread(
      base::OnceClosure([answer = std::move(answer_),
                         credentials = std::move(credentials)]() mutable {
        std::move(answer).Run(std::move(credentials));
      }));
}

}  // namespace platform
