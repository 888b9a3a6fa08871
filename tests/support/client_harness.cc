/*
 * Drives a client run from inside its own UI loop. Run posts the first Poll and then blocks in
 * RunMain; each Poll works through the steps that Then queued and posts its successor until the
 * deadline passes. Page scripts are answered asynchronously, so a condition starts a question in
 * one poll and reads the answer in a later one. Callbacks that may come late share the alive flag,
 * and route handlers on server threads share a mutex-guarded hold. The static lookups go from the
 * main context to window, browser and view, and give null at the first missing link.
 */
#include "tests/support/client_harness.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "app/client_main.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "handler/root_window_manager.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_task.h"
#include "include/cef_testing.h"
#include "include/cef_values.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_display.h"
#include "tests/support/ui_loop_watchdog.h"
#include "util/app_settings.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Pause between two looks, for the polls on the UI loop as well as for the waits without one.
constexpr int kPollMs = 20;
// Time a close of all windows gets after the steps timed out, before the
// watchdog ends the loop itself.
constexpr int kCloseGraceMs = 60000;
// A held request is answered at the latest after this long, so that a
// fake service whose test forgot it can still stop.
constexpr std::chrono::minutes kLongestHold{5};
// Appended directly to the profiles folder, hence the leading slash.
constexpr char kDomainConfFile[] = "/domain_conf";
constexpr char kLogRoot[] = "tv_logs";

}  // namespace

ClientHarness::ClientHarness() = default;

ClientHarness::~ClientHarness() {
  *alive_ = false;
  // This body runs before the members are destroyed, so waiting handlers are woken before server_
  // goes.
  ReleaseHeld();
  for (int fd : reserved_sockets_)
    close(fd);
}

bool ClientHarness::StartSessionBus(const std::string& config_file) {
  return bus_.Start(config_file);
}

// Each call writes the same file in dir_, so a second call replaces the settings of the first.
std::string ClientHarness::SettingsSwitch(
    const std::map<std::string, std::string>& values) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  // The usage reports stay on this machine unless the test names a host.
  if (!values.count(client::AppSettings::kStatisticsHost)) {
    // When no port could be had, the key is left out of the file.
    if (const int port = ReserveClosedPort(); port > 0)
      dict->SetString(client::AppSettings::kStatisticsHost,
                      "http://127.0.0.1:" + std::to_string(port));
  }
  for (const auto& [key, value] : values)
    dict->SetString(key, value);
  CefRefPtr<CefValue> root = CefValue::Create();
  root->SetDictionary(dict);
  const std::string path = dir_.path() + "/settings.json";
  // A failed write marks the test as failed but does not stop it; the switch is returned all the
  // same.
  if (!WriteFile(path, CefWriteJSON(root, JSON_WRITER_DEFAULT).ToString()))
    ADD_FAILURE() << "cannot write the settings file " << path;
  return "--settings-file=" + path;
}

// static
bool ClientHarness::WriteStartTemplate(const std::string& url_template) {
  return WriteFile(FileLogger::GetProfilesFolder() + kDomainConfFile,
                   url_template);
}

void ClientHarness::HoldRoute(const std::string& path, FakeResponse response) {
  // The handler keeps its own share of the hold, since hold_ is declared after server_ and so is
  // destroyed before it. Waiting gives up the mutex, which lets HeldRequestCount and ReleaseHeld
  // in meanwhile. The request is counted before the wait, so a step can see it while it is held.
  // Once released, the flag stays set and later requests are answered at once.
  server_.Route(path, [hold = hold_, response](const RecordedRequest&) {
    std::unique_lock<std::mutex> lock(hold->mutex);
    ++hold->arrived;
    hold->released_event.wait_for(lock, kLongestHold,
                                  [&] { return hold->released; });
    return response;
  });
}

int ClientHarness::HeldRequestCount() const {
  std::lock_guard<std::mutex> lock(hold_->mutex);
  return hold_->arrived;
}

void ClientHarness::ReleaseHeld() {
  {
    // Set under the mutex, so that a handler between checking the flag and going to sleep cannot
    // miss the wake-up.
    std::lock_guard<std::mutex> lock(hold_->mutex);
    hold_->released = true;
  }
  hold_->released_event.notify_all();
}

void ClientHarness::Then(const std::string& name,
                         Condition condition,
                         Action action) {
  steps_.push_back({name, std::move(condition), std::move(action)});
}

int ClientHarness::Run(const std::vector<std::string>& args) {
  std::vector<std::string> arguments = {"solvenda"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  // The pointers lead into |arguments|, which must not change from here on. The closing null is
  // not counted: one switch gives an argc of 2 and three entries in argv.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The time runs from before the client starts, so its start-up counts towards the steps' time.
  deadline_ = Clock::now() + kStepsTimeout;
  PostPoll(0);
  // 150 s for the steps plus 60 s of grace make 210000 ms, so Poll gets to close the windows well
  // before the watchdog steps in.
  UiLoopWatchdog watchdog(
      std::chrono::duration_cast<std::chrono::milliseconds>(kStepsTimeout)
          .count() +
      kCloseGraceMs);
  const int result =
      client::RunMain(static_cast<int>(arguments.size()), argv.data());
  watchdog_fired_ = watchdog.fired();
  // Polls still queued find the run over.
  *alive_ = false;
  return result;
}

bool ClientHarness::finished() const {
  // next_step_ counts the steps already begun, so it equals the size once the last one has been
  // taken.
  return next_step_ == steps_.size() && !timed_out_ && !watchdog_fired_;
}

std::string ClientHarness::Progress() const {
  std::string progress;
  // next_step_ counts from 0 and is shown from 1: with 2 of 5 steps done the text says "step 3 of
  // 5". "stopped" means that the run ended before a poll found the time up.
  if (next_step_ < steps_.size()) {
    progress = std::string(timed_out_ ? "timed out" : "stopped") +
               " waiting for \"" + steps_[next_step_].name + "\" (step " +
               std::to_string(next_step_ + 1) + " of " +
               std::to_string(steps_.size()) + ")";
  } else if (timed_out_) {
    progress = "all steps done, but the run did not end on its own";
  } else {
    progress = "all steps done";
  }
  if (timed_out_)
    progress += "; main window then: " + state_at_timeout_;
  if (watchdog_fired_)
    progress += "; the watchdog ended the loop";
  return progress;
}

void ClientHarness::PostPoll(int delay_ms) {
  // The task holds its own copy of the flag and looks at it before it touches |this|, which may be
  // gone by then.
  CefPostDelayedTask(TID_UI, base::OnceClosure([this, alive = alive_] {
                       if (*alive)
                         Poll();
                     }),
                     delay_ms);
}

void ClientHarness::Poll() {
  // One poll may take several steps, as long as each next condition already holds.
  while (next_step_ < steps_.size() && steps_[next_step_].condition()) {
    // Moved out and counted before it runs: an action may call Then, which can reallocate steps_,
    // and an action that ends the run must already count as done.
    Action action = std::move(steps_[next_step_].action);
    ++next_step_;
    if (action)
      action();
  }
  // After the last step the polls go on until the run ends, so that a
  // run that does not end is closed (and reported) too.
  if (Clock::now() > deadline_) {
    // Set even when the last step was taken in this same poll. The window is described before the
    // close, as there may be nothing left to describe afterwards; no further poll is posted.
    timed_out_ = true;
    state_at_timeout_ = DescribeMainWindow();
    CloseAllWindows();
    return;
  }
  PostPoll(kPollMs);
}

bool ClientHarness::PageAnswers(const std::string& script,
                                const std::string& expected) {
  // With script "1+1" and expected "2", the first call finds no answer, asks and returns false; a
  // poll after the answer has come returns true. A match is taken from the stored answer without
  // asking again.
  if (answers_[script].value == expected)
    return true;
  AskPage(script);
  return false;
}

std::string ClientHarness::LastAnswer(const std::string& script) const {
  auto it = answers_.find(script);
  return it == answers_.end() ? std::string() : it->second.value;
}

void ClientHarness::AskPage(const std::string& script) {
  PageAnswer& answer = answers_[script];
  CefRefPtr<CefBrowser> browser = MainBrowser();
  // One question per script at a time, however often the polls ask. Without a browser nothing is
  // marked pending, so the next poll tries again.
  if (answer.pending || !browser)
    return;
  answer.pending = true;
  CefEvaluateInMainFrameForTesting(
      browser, script,
      base::BindOnce(
          [](ClientHarness* harness, std::shared_ptr<bool> alive,
             std::string script, bool ok, const CefString& json) {
            if (*alive)
              harness->OnPageAnswer(script, ok, json);
          },
          this, alive_, script));
}

void ClientHarness::OnPageAnswer(const std::string& script,
                                 bool ok,
                                 const CefString& json) {
  PageAnswer& answer = answers_[script];
  // Allows the next question. Until its answer comes, the old value stays readable through
  // LastAnswer.
  answer.pending = false;
  answer.value = ok ? json.ToString() : "error";
}

// static
CefRefPtr<client::RootWindow> ClientHarness::ActiveRootWindow() {
  // Steps are polled on the client's own loop, so a missing context or manager is an ordinary "not
  // yet" for a condition, not an error.
  client::MainContext* context = client::MainContext::Get();
  if (!context || !context->GetRootWindowManager())
    return nullptr;
  return context->GetRootWindowManager()->GetActiveRootWindow();
}

// static
CefRefPtr<CefBrowser> ClientHarness::MainBrowser() {
  CefRefPtr<client::RootWindow> window = ActiveRootWindow();
  return window ? window->GetBrowser() : nullptr;
}

// static
CefRefPtr<CefWindow> ClientHarness::MainWindow() {
  CefRefPtr<CefBrowser> browser = MainBrowser();
  CefRefPtr<CefBrowserView> view =
      browser ? CefBrowserView::GetForBrowser(browser) : nullptr;
  return view ? view->GetWindow() : nullptr;
}

// static
CefRefPtr<CefLabelButton> ClientHarness::TitleBarView(int id) {
  CefRefPtr<CefWindow> window = MainWindow();
  CefRefPtr<CefView> view = window ? window->GetViewForID(id) : nullptr;
  // A view that has the identifier but is no label button gives null too, and so counts as not
  // visible.
  CefRefPtr<CefButton> button = view ? view->AsButton() : nullptr;
  return button ? button->AsLabelButton() : nullptr;
}

// static
bool ClientHarness::IsTitleBarViewVisible(int id) {
  CefRefPtr<CefLabelButton> view = TitleBarView(id);
  return view && view->IsVisible();
}

// static
std::string ClientHarness::MainFrameUrl() {
  CefRefPtr<CefBrowser> browser = MainBrowser();
  CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
  return frame ? frame->GetURL().ToString() : std::string();
}

// static
bool ClientHarness::MainPageLoaded() {
  CefRefPtr<CefBrowser> browser = MainBrowser();
  // A browser that has not begun to load is not loading either; the URL check keeps it from
  // passing as loaded.
  return browser && !browser->IsLoading() && !MainFrameUrl().empty();
}

// static
std::string ClientHarness::DescribeMainWindow() {
  CefRefPtr<CefWindow> window = MainWindow();
  if (!window)
    return "no main window";
  const CefRect bounds = window->GetBounds();
  // A window of 1280x720 at 10,20 starts the text with "bounds 10,20 1280x720".
  std::string text =
      "bounds " + std::to_string(bounds.x) + "," + std::to_string(bounds.y) +
      " " + std::to_string(bounds.width) + "x" + std::to_string(bounds.height);
  CefRefPtr<CefDisplay> display = window->GetDisplay();
  if (display) {
    const CefRect area = display->GetWorkArea();
    text += ", work area " + std::to_string(area.x) + "," +
            std::to_string(area.y) + " " + std::to_string(area.width) + "x" +
            std::to_string(area.height);
  }
  text += window->IsMaximized() ? ", maximised" : "";
  text += window->IsDrawn() ? ", drawn" : ", not drawn";
  text += ", visible views:";
  // Hidden and absent views are left out alike.
  for (int id = 5; id <= 9; ++id) {
    if (IsTitleBarViewVisible(id))
      text += " " + std::to_string(id);
  }
  return text + ", url " + MainFrameUrl();
}

// static
void ClientHarness::CloseAllWindows() {
  client::MainContext* context = client::MainContext::Get();
  if (context && context->GetRootWindowManager())
    context->GetRootWindowManager()->CloseAllWindows(true);
}

// static
std::string ClientHarness::ReadLogs() {
  // Lines of a client that runs in this process reach the files first; one
  // that ran as a child of its own has written its lines when it ended.
  FileLogger::Instance()->Flush();
  std::string text;
  // With an error code the walk does not throw: a missing data folder gives an empty text, and an
  // error while moving on ends the walk with what was read so far.
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(TempHome::Get()->data_home(),
                                                   error);
  for (; !error && it != std::filesystem::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file(error))
      continue;
    const std::string path = it->path().string();
    // The slashes on both sides match a whole folder name at any depth, so "/old_tv_logs/" does
    // not count.
    if (path.find(std::string("/") + kLogRoot + "/") != std::string::npos)
      text += ReadFile(path);
  }
  return text;
}

int ClientHarness::ReserveClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one; getsockname then tells which.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  // Kept open until the destructor, also after a failed bind, so each descriptor is closed there.
  reserved_sockets_.push_back(fd);
  return port;
}

bool ClientHarness::WaitForRequestTo(const std::string& path, int timeout_ms) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Goes through the whole record each time, so a request from before this call counts, and a
    // timeout of 0 still looks once.
    for (const RecordedRequest& request : server_.requests()) {
      if (request.path == path)
        return true;
    }
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

// static
int ClientHarness::WaitForExit(ChildProcess& child, int timeout_ms) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (child.Running() && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  // For a child that has ended this just returns the stored status. Otherwise Terminate adds its
  // own wait of up to 10 s, so the defaults can take about 70 s.
  return child.Terminate();
}

}  // namespace test_support
