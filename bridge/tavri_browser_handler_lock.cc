// The security-lock functions: the lock itself is TavriSecurityLock.
#include "bridge/tavri_browser_handler.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {

// static
void TavriBrowserHandler::AddLockFunctions(FunctionTable& table) {
  // LockCef and UnLockCef stay separate names in the table although both end in the same Lock
  // call.
  table.Add("LockCef", &TavriBrowserHandler::LockCef);
  table.Add("UnLockCef", &TavriBrowserHandler::UnLockCef);
  table.Add("GetLockStatus", &TavriBrowserHandler::GetLockStatus);
}

// The first argument of Lock carries the direction, true here and false in UnLockCef. The params
// are passed on unread, and the callback goes with them, so no reply is sent from this function.
void TavriBrowserHandler::LockCef(const CefRefPtr<CefDictionaryValue>& params,
                                  const CefRefPtr<Callback>& callback,
                                  const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  security_lock_->Lock(true, params, callback);
}

void TavriBrowserHandler::UnLockCef(const CefRefPtr<CefDictionaryValue>& params,
                                    const CefRefPtr<Callback>& callback,
                                    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  security_lock_->Lock(false, params, callback);
}

// Hands over the callback alone, as the query needs neither params nor frame; the answer is left
// to the lock object.
void TavriBrowserHandler::GetLockStatus(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  security_lock_->IsLocked(callback);
}

}  // namespace client::browser::tavri
