// The process-wide context of the client for window tests: a real
// MainContextImpl built from a command line of the client's start-up
// switches plus a test's own, initialised (which starts the browser layer
// and makes the root window manager), and a main message loop that records
// when the client asks it to quit. Log lines go to this run's log folder,
// where a test can look for them: the reads flush the logger first, so they
// see every line logged before.
//
// One per test process: the browser layer starts once per process, and every
// window test runs in a process of its own.
//
// Threading: the test's main thread, which is the UI thread.
#ifndef TESTS_SUPPORT_MAIN_CONTEXT_ENV_H_
#define TESTS_SUPPORT_MAIN_CONTEXT_ENV_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_context_impl.h"
#include "context/main_message_loop.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"

namespace test_support {

// Counts Quit(); tasks go to the UI thread.
class RecordingMainMessageLoop : public client::MainMessageLoop {
 public:
  RecordingMainMessageLoop() = default;

  int Run() override { return 0; }
  void Quit() override { ++quit_count_; }
  void PostTask(CefRefPtr<CefTask> task) override;
  bool RunsTasksOnCurrentThread() const override;

  int quit_count() const { return quit_count_; }

 private:
  int quit_count_ = 0;
};

class MainContextEnv {
 public:
  // |switches| ("name" or "name=value") come after the start-up switches
  // "use-views", "hide-frame", "use-alloy-style" and "hide-controls".
  explicit MainContextEnv(const std::vector<std::string>& switches = {});
  // Closes what is still open (forced) and stops the browser layer.
  ~MainContextEnv();
  MainContextEnv(const MainContextEnv&) = delete;
  MainContextEnv& operator=(const MainContextEnv&) = delete;

  // False when the browser layer cannot start (no display).
  bool initialized() const { return initialized_; }
  client::MainContextImpl* context() { return context_.get(); }
  client::RootWindowManager* manager();
  int quit_count() const { return loop_.quit_count(); }

  // A main window for |url| made as the application does, once its window
  // and browser exist; |configure| may change the configuration first.
  CefRefPtr<client::RootWindow> OpenMainWindow(
      const std::string& url,
      std::function<void(client::RootWindowConfig&)> configure = {});

  // This process's log, with every line logged before the call.
  static std::string ReadLog();
  // Whether the log holds |text|, logged before the call.
  static bool LogHas(const std::string& text);
  // How often the log holds |text|.
  static int CountInLog(const std::string& text);

 private:
  RecordingMainMessageLoop loop_;
  std::unique_ptr<client::MainContextImpl> context_;
  bool initialized_ = false;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_MAIN_CONTEXT_ENV_H_
