// A completion callback that only notes that it ran, for a test to wait on.
//
// Threading: called and read on the UI thread.
#ifndef TESTS_SUPPORT_COMPLETION_FLAG_H_
#define TESTS_SUPPORT_COMPLETION_FLAG_H_

#include "include/cef_callback.h"

namespace test_support {

class CompletionFlag : public CefCompletionCallback {
 public:
  void OnComplete() override { done = true; }
  bool done = false;

 private:
  IMPLEMENT_REFCOUNTING(CompletionFlag);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_COMPLETION_FLAG_H_
