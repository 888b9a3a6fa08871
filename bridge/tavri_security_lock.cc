/*
 * Answers a request to lock and a request to unlock with the same failure, reading neither the
 * flag nor the parameters. The state query replies from a field that those requests leave
 * untouched.
 */
#include "bridge/tavri_security_lock.h"

#include "bridge/browser_callback.h"

namespace client::browser::tavri {
namespace {

constexpr char kNotSupported[] = "Mac not support";

}  // namespace

TavriSecurityLock::TavriSecurityLock(CefRefPtr<CefBrowser> browser)
    : browser_(browser) {}

TavriSecurityLock::~TavriSecurityLock() = default;

void TavriSecurityLock::Lock(bool lock,
                             CefRefPtr<CefDictionaryValue> params,
                             CefRefPtr<Callback> callback) {
  browser_callback::OnCallbackFail(callback, kNotSupported, -1);
}

bool TavriSecurityLock::IsLocked(CefRefPtr<Callback> callback) {
  CefRefPtr<CefDictionaryValue> state = CefDictionaryValue::Create();
  state->SetBool("locked", locked_);
  browser_callback::OnCallbackSuccess(callback, state);
  // Says only that a reply was given; the state is in the dictionary.
  return true;
}

}  // namespace client::browser::tavri
