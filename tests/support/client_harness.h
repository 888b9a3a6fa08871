// The whole client run inside a test process, as an end-to-end test sees
// it: a session bus of the test's own (so that the single-instance
// registration meets no other test), a fake classroom service on
// 127.0.0.1, run-time settings and a start template in the temporary
// profile, and the test's steps as tasks on the client's UI loop.
//
// Each step waits until its condition holds, then runs its action. The
// last action normally ends the run (closes the windows). When the time is
// up, before the steps are done or the run has ended after them, the
// windows are closed and the run reports where it stopped; a watchdog ends
// the loop should even that close hang, so a broken client fails the test
// instead of hanging the suite.
//
// One run per test process: the browser layer starts once per process.
//
// Threading: the test's main thread, which becomes the client's UI thread;
// steps and page answers run there. Held routes are answered on the fake
// server's threads.
#ifndef TESTS_SUPPORT_CLIENT_HARNESS_H_
#define TESTS_SUPPORT_CLIENT_HARNESS_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "handler/root_window.h"
#include "include/cef_browser.h"
#include "include/cef_string.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_window.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/temp_home.h"

namespace test_support {

class ClientHarness {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;

  // Time the steps of one run get together; generous, since the machine
  // may be loaded by many window tests at once.
  static constexpr std::chrono::seconds kStepsTimeout{150};

  ClientHarness();
  // Answers held requests first, so that the fake service can stop.
  ~ClientHarness();
  ClientHarness(const ClientHarness&) = delete;
  ClientHarness& operator=(const ClientHarness&) = delete;

  // Starts the test's own session bus; child processes inherit it.
  bool StartSessionBus(const std::string& config_file);

  FakeHttpServer& server() { return server_; }

  // Writes |values| as a settings file; the result is the switch that
  // names it ("--settings-file=<path>"). Without a "statisticsHost" in
  // |values|, the usage reports go to a port of 127.0.0.1 that refuses
  // them.
  std::string SettingsSwitch(const std::map<std::string, std::string>& values);
  // Writes the start template that a production start reads from the
  // profile's domain configuration ("%lld" becomes the Unix time).
  static bool WriteStartTemplate(const std::string& url_template);

  // Requests for |path| wait until ReleaseHeld() (or the harness's end)
  // and are then answered with |response|: a service that never answers.
  void HoldRoute(const std::string& path, FakeResponse response);
  // How many held requests have arrived so far.
  int HeldRequestCount() const;
  void ReleaseHeld();

  // Adds a step; |name| says in a failure which step never came.
  void Then(const std::string& name, Condition condition, Action action = {});

  // Runs the client (RunMain) with |args| after the program name, with the
  // steps on its UI loop; returns the exit status.
  int Run(const std::vector<std::string>& args);

  // Whether every step ran and the run ended on its own before the time
  // was up.
  bool finished() const;
  // "all steps done", or the step the run stopped at with the main
  // window's state at that time.
  std::string Progress() const;

  // True when the last answer of |script| in the main frame is |expected|
  // (JSON text); otherwise asks the page again for a later poll.
  bool PageAnswers(const std::string& script, const std::string& expected);
  // The last answer of |script| ("error" when it threw), empty before one.
  std::string LastAnswer(const std::string& script) const;

  // The running client, for steps; null where there is none.
  static CefRefPtr<client::RootWindow> ActiveRootWindow();
  static CefRefPtr<CefBrowser> MainBrowser();
  static CefRefPtr<CefWindow> MainWindow();
  // A title bar view of the main window by its identifier (5 to 9).
  static CefRefPtr<CefLabelButton> TitleBarView(int id);
  static bool IsTitleBarViewVisible(int id);
  static std::string MainFrameUrl();
  // The main window shows its page and has finished loading it.
  static bool MainPageLoaded();
  // The main window's bounds, state and title bar views.
  static std::string DescribeMainWindow();
  // Closes every window without asking; the run ends with the last one.
  static void CloseAllWindows();

  // The text of every log file under the temporary XDG data folder (all
  // run folders of every client started with it).
  static std::string ReadLogs();
  // A port of 127.0.0.1 that refuses connections: bound by the harness
  // but never listening, so no other test takes it meanwhile. -1 when
  // none could be had.
  int ReserveClosedPort();
  // Waits (without a UI loop) until the fake service has answered a
  // request for |path|.
  bool WaitForRequestTo(const std::string& path, int timeout_ms = 60000);
  // Waits (without a UI loop) until |child| ends; its wait status, or the
  // status after killing it when |timeout_ms| passed first.
  static int WaitForExit(ChildProcess& child, int timeout_ms = 60000);

 private:
  struct Step {
    std::string name;
    Condition condition;
    Action action;
  };
  struct PageAnswer {
    std::string value;
    bool pending = false;
  };
  // Shared with the held routes' handlers, which may outlive a test.
  struct Hold {
    std::mutex mutex;
    std::condition_variable released_event;
    bool released = false;
    int arrived = 0;
  };

  void PostPoll(int delay_ms);
  void Poll();
  void AskPage(const std::string& script);
  void OnPageAnswer(const std::string& script, bool ok, const CefString& json);

  PrivateSessionBus bus_;
  TempDir dir_;
  FakeHttpServer server_;
  std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
  std::vector<Step> steps_;
  size_t next_step_ = 0;
  bool timed_out_ = false;
  bool watchdog_fired_ = false;
  std::string state_at_timeout_;
  std::chrono::steady_clock::time_point deadline_;
  std::map<std::string, PageAnswer> answers_;
  std::vector<int> reserved_sockets_;
  // Lets a poll or a page answer that comes after the run see that the
  // harness has gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_CLIENT_HARNESS_H_
