// The answer a URL request client gives to an authentication challenge.
// libsoup keeps the message paused until the answer; an answer that never
// comes (the client drops the callback) counts as Cancel, so the request
// still completes (with the server's 401 or 407 response).
//
// Threading: Continue and Cancel may be called from any thread, once; the
// answer is handed to libsoup on the UI thread.
#ifndef PLATFORM_SRC_NET_AUTH_CALLBACK_IMPL_H_
#define PLATFORM_SRC_NET_AUTH_CALLBACK_IMPL_H_

#include <libsoup/soup.h>

#include <atomic>
#include <string>

#include "include/cef_urlrequest.h"
#include "src/glib/g_ref_ptr.h"

class AuthCallbackImpl : public CefAuthCallback {
 public:
  explicit AuthCallbackImpl(SoupAuth* auth);
  AuthCallbackImpl(const AuthCallbackImpl&) = delete;
  AuthCallbackImpl& operator=(const AuthCallbackImpl&) = delete;

  void Continue(const CefString& username, const CefString& password) override;
  void Cancel() override;

 private:
  ~AuthCallbackImpl() override;

  // False when an answer was given already.
  bool TakeAnswer();
  static void Authenticate(GRefPtr<SoupAuth> auth,
                           const std::string& username,
                           const std::string& password);
  static void CancelAuth(GRefPtr<SoupAuth> auth);

  // Touched only by the one answer (and the destructor when none came).
  GRefPtr<SoupAuth> auth_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(AuthCallbackImpl);
};

#endif  // PLATFORM_SRC_NET_AUTH_CALLBACK_IMPL_H_
