// A CefCallback that runs one of two closures, once: the first call of
// Continue or Cancel wins, later calls do nothing.
//
// Threading: Continue and Cancel may be called from any thread; the closure
// runs on the calling thread.
#ifndef PLATFORM_SRC_SCHEME_SCHEME_CONTINUE_CALLBACK_H_
#define PLATFORM_SRC_SCHEME_SCHEME_CONTINUE_CALLBACK_H_

#include <mutex>

#include "include/base/cef_callback.h"
#include "include/cef_callback.h"

namespace platform {

class SchemeContinueCallback : public CefCallback {
 public:
  SchemeContinueCallback(base::OnceClosure on_continue,
                         base::OnceClosure on_cancel);
  SchemeContinueCallback(const SchemeContinueCallback&) = delete;
  SchemeContinueCallback& operator=(const SchemeContinueCallback&) = delete;

  void Continue() override;
  void Cancel() override;

 private:
  ~SchemeContinueCallback() override = default;

  void Run(bool proceed);

  std::mutex mutex_;
  base::OnceClosure on_continue_;
  base::OnceClosure on_cancel_;

  IMPLEMENT_REFCOUNTING(SchemeContinueCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_CONTINUE_CALLBACK_H_
