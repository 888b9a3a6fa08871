// Completes one pending Read of a resource handler; only the first
// Continue counts.
//
// Threading: Continue may be called from any thread; the closure runs on
// the calling thread.
#ifndef PLATFORM_SRC_SCHEME_SCHEME_READ_CALLBACK_H_
#define PLATFORM_SRC_SCHEME_SCHEME_READ_CALLBACK_H_

#include <mutex>

#include "include/base/cef_callback.h"
#include "include/cef_resource_handler.h"

namespace platform {

class SchemeReadCallback : public CefResourceReadCallback {
 public:
  explicit SchemeReadCallback(base::OnceCallback<void(int)> on_read);
  SchemeReadCallback(const SchemeReadCallback&) = delete;
  SchemeReadCallback& operator=(const SchemeReadCallback&) = delete;

  void Continue(int bytes_read) override;

 private:
  ~SchemeReadCallback() override = default;

  std::mutex mutex_;
  base::OnceCallback<void(int)> on_read_;

  IMPLEMENT_REFCOUNTING(SchemeReadCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_READ_CALLBACK_H_
