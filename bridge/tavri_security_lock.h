// The security lock of the page ("LockCef", "UnLockCef", "GetLockStatus").
// The desktop offers no lock that keeps the user inside the client, so
// locking and unlocking answer that they are not supported, and the lock
// is never on.
//
// Threading: the bridge's task thread.
#ifndef BRIDGE_TAVRI_SECURITY_LOCK_H_
#define BRIDGE_TAVRI_SECURITY_LOCK_H_

#include "include/cef_browser.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri {

class TavriSecurityLock : public CefBaseRefCounted {
 public:
  using Callback = CefMessageRouterBrowserSide::Callback;

  explicit TavriSecurityLock(CefRefPtr<CefBrowser> browser);
  TavriSecurityLock(const TavriSecurityLock&) = delete;
  TavriSecurityLock& operator=(const TavriSecurityLock&) = delete;

  // Replies failure "Mac not support", code -1; nothing changes.
  void Lock(bool lock,
            CefRefPtr<CefDictionaryValue> params,
            CefRefPtr<Callback> callback);
  // Replies code 0 with {"locked": <the lock's state>}. Always true.
  bool IsLocked(CefRefPtr<Callback> callback);

 private:
  ~TavriSecurityLock() override;

  // The browser whose window a lock would hold.
  CefRefPtr<CefBrowser> browser_;
  bool locked_ = false;

  IMPLEMENT_REFCOUNTING(TavriSecurityLock);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_TAVRI_SECURITY_LOCK_H_
