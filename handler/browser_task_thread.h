// The worker thread of a client handler, "BrowserTaskThread": the bridge's
// functions for the handler's browsers run on it one at a time, in posting
// order, through runner().
//
// Stop order, which the query handlers rely on (BaseClientHandler runs it
// when the handler's last browser closes):
//   1. The client handler takes its query handlers off the message router
//      (UI thread): no new query reaches them.
//   2. StopAndRelease(release) posts |release| behind every task already
//      queued: it runs on this thread after all of them, so the query
//      handlers it releases outlive every task that was posted for them.
//      What |release| posts (a handler's last work) is queued behind it and
//      still runs.
//   3. The thread is stopped once those tasks have run: later posts fail,
//      delayed tasks not yet due are dropped, and the thread is joined.
// The UI thread waits at most kStopWait for steps 2 and 3 together. When a
// task still runs then (a transfer that does not answer), the stop returns
// and the thread finishes on its own: it still runs |release| after the
// hanging task and then ends; posts made by |release| then fail.
//
// Threading: construction, StopAndRelease and destruction on the UI thread;
// runner() and thread() on any thread.
#ifndef HANDLER_BROWSER_TASK_THREAD_H_
#define HANDLER_BROWSER_TASK_THREAD_H_

#include <chrono>

#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_thread.h"

namespace client {

class BrowserTaskThread {
 public:
  // How long closing a handler's last browser waits for its thread.
  static constexpr std::chrono::milliseconds kStopWait{1000};

  // Starts the thread.
  BrowserTaskThread();
  // Stops within kStopWait when StopAndRelease did not run.
  ~BrowserTaskThread();
  BrowserTaskThread(const BrowserTaskThread&) = delete;
  BrowserTaskThread& operator=(const BrowserTaskThread&) = delete;

  CefRefPtr<CefTaskRunner> runner() const { return runner_; }
  CefRefPtr<CefThread> thread() const { return thread_; }

  // Steps 2 and 3 above, waiting at most |max_wait|. True when the thread
  // ended in time. |release| runs exactly once (on the UI thread when the
  // thread was stopped already).
  bool StopAndRelease(base::OnceClosure release,
                      std::chrono::milliseconds max_wait = kStopWait);

 private:
  CefRefPtr<CefThread> thread_;
  CefRefPtr<CefTaskRunner> runner_;
};

}  // namespace client

#endif  // HANDLER_BROWSER_TASK_THREAD_H_
