// MainMessageLoop over the platform's own UI loop (CefRunMessageLoop).
//
// Threading: as MainMessageLoop; Run() on the main thread.
#ifndef APP_MAIN_MESSAGE_LOOP_STD_H_
#define APP_MAIN_MESSAGE_LOOP_STD_H_

#include "context/main_message_loop.h"

namespace client {

class MainMessageLoopStd : public MainMessageLoop {
 public:
  MainMessageLoopStd();
  MainMessageLoopStd(const MainMessageLoopStd&) = delete;
  MainMessageLoopStd& operator=(const MainMessageLoopStd&) = delete;
  ~MainMessageLoopStd() override;

  // Returns 0 once CefQuitMessageLoop() has ended the loop.
  int Run() override;
  void Quit() override;
  void PostTask(CefRefPtr<CefTask> task) override;
  bool RunsTasksOnCurrentThread() const override;
};

}  // namespace client

#endif  // APP_MAIN_MESSAGE_LOOP_STD_H_
