// Checks that a function runs on the thread its header names:
//
//   void Window::Show() {
//     REQUIRE_UI_THREAD();
//     ...
//
// REQUIRE_UI_THREAD, REQUIRE_IO_THREAD and REQUIRE_FILE_THREAD name the
// platform's threads; REQUIRE_RUNNER_THREAD(runner) a thread of our own,
// such as a client handler's task thread, by its task runner.
// REQUIRE_NOT_UI_THREAD guards work that blocks (the network, a long file
// job), which must never freeze the window. A failed check
// ends the process with the place that broke the contract. The checks are
// compiled in unless SOLVENDA_THREAD_CHECKS is 0 (release packages); debug,
// development and test builds have them.
#ifndef PLATFORM_INCLUDE_BASE_THREAD_CHECKS_H_
#define PLATFORM_INCLUDE_BASE_THREAD_CHECKS_H_

#include "include/base/cef_logging.h"
#include "include/cef_task.h"

#ifndef SOLVENDA_THREAD_CHECKS
#define SOLVENDA_THREAD_CHECKS 1
#endif

#if SOLVENDA_THREAD_CHECKS
#define SOLVENDA_THREAD_CHECK(condition, what) \
  CHECK(condition) << "must run on " what ". "
#else
#define SOLVENDA_THREAD_CHECK(condition, what) \
  true ? (void)0 : ::cef_logging::LogMessageVoidify() & LOG(FATAL)
#endif

#define REQUIRE_UI_THREAD() \
  SOLVENDA_THREAD_CHECK(CefCurrentlyOn(TID_UI), "the UI thread")
#define REQUIRE_NOT_UI_THREAD()                  \
  SOLVENDA_THREAD_CHECK(!CefCurrentlyOn(TID_UI), \
                        "a thread other than the UI thread")
#define REQUIRE_IO_THREAD() \
  SOLVENDA_THREAD_CHECK(CefCurrentlyOn(TID_IO), "the IO thread")
#define REQUIRE_FILE_THREAD() \
  SOLVENDA_THREAD_CHECK(CefCurrentlyOn(TID_FILE), "the FILE thread")
#define REQUIRE_RUNNER_THREAD(runner)                                   \
  SOLVENDA_THREAD_CHECK((runner) && (runner)->BelongsToCurrentThread(), \
                        "the thread of " #runner)

#endif  // PLATFORM_INCLUDE_BASE_THREAD_CHECKS_H_
