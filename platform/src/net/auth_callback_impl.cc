/*
 * Passes a client's answer to an authentication challenge on to libsoup, at most once. Continue,
 * Cancel and the destructor compete for one atomic flag; the winner moves the SoupAuth into a task
 * for the UI thread, and later calls do nothing.
 */
#include "src/net/auth_callback_impl.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"

AuthCallbackImpl::AuthCallbackImpl(SoupAuth* auth)
    : auth_(GRefPtr<SoupAuth>::Ref(auth)) {}

AuthCallbackImpl::~AuthCallbackImpl() {
  if (TakeAnswer())
    CancelAuth(std::move(auth_));
}

bool AuthCallbackImpl::TakeAnswer() {
  // The exchange returns the old value, so even with two threads racing exactly one sees false and
  // wins.
  return !answered_.exchange(true);
}

void AuthCallbackImpl::Continue(const CefString& username,
                                const CefString& password) {
  if (!TakeAnswer())
    return;
  // Posted even on the UI thread: the client may answer from inside the
  // "authenticate" handler, before libsoup has paused the message.
  CefPostTask(TID_UI,
              base::BindOnce(&AuthCallbackImpl::Authenticate, std::move(auth_),
                             username.ToString(), password.ToString()));
}

void AuthCallbackImpl::Cancel() {
  if (TakeAnswer())
    CancelAuth(std::move(auth_));
}

// static
void AuthCallbackImpl::Authenticate(GRefPtr<SoupAuth> auth,
                                    const std::string& username,
                                    const std::string& password) {
  soup_auth_authenticate(auth.get(), username.c_str(), password.c_str());
}

// static
void AuthCallbackImpl::CancelAuth(GRefPtr<SoupAuth> auth) {
  // The task owns the reference and not this object, so it can also be posted from the destructor.
  CefPostTask(TID_UI, base::BindOnce(
                          [](GRefPtr<SoupAuth> pending) {
                            soup_auth_cancel(pending.get());
                          },
                          std::move(auth)));
}
