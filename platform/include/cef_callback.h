// Generic continuation callbacks handed to the system's handlers.
//
// Threading: may be called from any thread.
#ifndef PLATFORM_INCLUDE_CEF_CALLBACK_H_
#define PLATFORM_INCLUDE_CEF_CALLBACK_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"

class CefCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Continue() = 0;
  virtual void Cancel() = 0;
};

class CefCompletionCallback : public virtual CefBaseRefCounted {
 public:
  virtual void OnComplete() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_CALLBACK_H_
