#include "app/client_main.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/cache_path.h"
#include "app/user_agent.h"
#include "context/main_context.h"
#include "context/quit_rendezvous.h"
#include "diagnostics/file_logger.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_file_util.h"
#include "include/cef_task.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/silent_session_bus.h"
#include "tests/support/temp_home.h"
#include "util/build_config.h"

// Each test runs the whole client in its own test process (the browser
// layer starts once per process) on a session bus of its own, so that its
// single-instance registration meets no other test. The test's checks run
// as tasks on the client's UI loop; the last one closes the windows, which
// ends RunMain.
namespace {

using Clock = std::chrono::steady_clock;
using test_support::ClientHarness;

constexpr int kPollMs = 20;
constexpr auto kScriptTimeout = std::chrono::seconds(120);

// Steps that run on the UI loop in order; each waits until its condition
// holds. When the time is up the windows are closed and the script fails.
class UiScript {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;

  void Then(Condition condition, Action action) {
    steps_.push_back({std::move(condition), std::move(action)});
  }

  // Posts the first poll; call before RunMain.
  void Start() {
    deadline_ = Clock::now() + kScriptTimeout;
    CefPostTask(TID_UI,
                base::BindOnce(&UiScript::Poll, weak_factory_.GetWeakPtr()));
  }

  bool finished() const { return next_ == steps_.size() && !timed_out_; }
  size_t steps_done() const { return next_; }

 private:
  struct Step {
    Condition condition;
    Action action;
  };

  void Poll() {
    while (next_ < steps_.size() && steps_[next_].condition()) {
      Step& step = steps_[next_++];
      step.action();
    }
    if (next_ == steps_.size())
      return;
    if (Clock::now() > deadline_) {
      timed_out_ = true;
      ClientHarness::CloseAllWindows();
      return;
    }
    CefPostDelayedTask(
        TID_UI, base::BindOnce(&UiScript::Poll, weak_factory_.GetWeakPtr()),
        kPollMs);
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  bool timed_out_ = false;
  Clock::time_point deadline_;
  // Last: a poll still queued when the test ends runs nothing.
  base::WeakPtrFactory<UiScript> weak_factory_{this};
};

// The last answer of a script in the main window's page, refreshed on
// request while no evaluation is on its way.
class PageProbe {
 public:
  explicit PageProbe(std::string script) : script_(std::move(script)) {}

  // True when the last answer (JSON text) equals |expected|; otherwise asks
  // again for a later poll.
  bool Is(const std::string& expected) {
    if (value_ == expected)
      return true;
    Refresh();
    return false;
  }
  // True once any answer has come; asks for one otherwise.
  bool Answered() {
    if (!value_.empty())
      return true;
    Refresh();
    return false;
  }
  const std::string& value() const { return value_; }

 private:
  void Refresh() {
    CefRefPtr<CefBrowser> browser = ClientHarness::MainBrowser();
    if (pending_ || !browser)
      return;
    pending_ = true;
    CefEvaluateInMainFrameForTesting(
        browser, script_,
        base::BindOnce(&PageProbe::OnResult, weak_factory_.GetWeakPtr()));
  }
  void OnResult(bool ok, const CefString& json) {
    pending_ = false;
    value_ = ok ? json.ToString() : "error";
  }

  const std::string script_;
  std::string value_;
  bool pending_ = false;
  // Last: an answer that comes after the probe went reaches nothing.
  base::WeakPtrFactory<PageProbe> weak_factory_{this};
};

// The text of this run's log files.
std::string ReadRunLog() {
  std::string text;
  const std::filesystem::path folder(FileLogger::Instance()->LogPath());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".log")
      text += test_support::ReadFile(entry.path().string());
  }
  return text;
}

class ClientMainTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Start(SOLVENDA_DBUS_CONFIG));
    server_.Route("/start.html",
                  test_support::Html("<title>start</title><p>start</p>"));
    server_.Route("/linked.html",
                  test_support::Html("<title>linked</title><p>linked</p>"));
  }

  // Settings that point the start-up probe at |classroom_host|.
  std::string WriteSettings(const std::string& classroom_host) {
    std::string path = settings_dir_.path() + "/settings.json";
    EXPECT_TRUE(test_support::WriteFile(
        path, "{\"classroomHost\": \"" + classroom_host + "\"}"));
    return path;
  }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "solvenda");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    script_.Start();
    return client::RunMain(static_cast<int>(args.size()), argv.data());
  }

  // Waits for the main window's page, then runs |check| and closes.
  void ThenWhenLoaded(std::function<void()> check) {
    script_.Then(
        [] {
          CefRefPtr<CefBrowser> browser = ClientHarness::MainBrowser();
          return browser && !browser->IsLoading();
        },
        std::move(check));
  }

  test_support::PrivateSessionBus bus_;
  test_support::FakeHttpServer server_;
  test_support::TempDir settings_dir_;
  UiScript script_;
};

TEST_F(ClientMainTest, TheMainContextSeesTheStyleSwitches) {
  std::string command_line;
  std::string main_url;
  ThenWhenLoaded([&] {
    client::MainContext* context = client::MainContext::Get();
    command_line = context->GetCommandlineStr();
    main_url = context->GetMainURL();
    ClientHarness::CloseAllWindows();
  });
  const int result = Run({"--url=" + server_.url("/start.html"),
                          "--settings-file=" + WriteSettings(server_.host())});
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(script_.finished()) << "steps done: " << script_.steps_done();
  for (const char* name :
       {" --use-views", " --hide-top-menu", " --hide-frame", " --hide-overlays",
        " --use-alloy-style", " --hide-controls"}) {
    EXPECT_NE(command_line.find(name), std::string::npos)
        << name << " in " << command_line;
  }
  EXPECT_NE(command_line.find(" --cache-path=" + client::GetCachPath()),
            std::string::npos)
      << command_line;
  EXPECT_EQ(main_url, server_.url("/start.html"));
  EXPECT_EQ(client::MainContext::Get(), nullptr) << "gone after the run";
}

TEST_F(ClientMainTest, PagesGetTheClientsUserAgent) {
  PageProbe agent("navigator.userAgent");
  ThenWhenLoaded([] {});
  script_.Then([&] { return agent.Answered(); },
               [] { ClientHarness::CloseAllWindows(); });
  EXPECT_EQ(Run({"--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  ASSERT_TRUE(script_.finished());
  std::string received;
  for (const test_support::RecordedRequest& request : server_.requests()) {
    if (request.path != "/start.html")
      continue;
    auto header = request.headers.find("User-Agent");
    if (header != request.headers.end())
      received = header->second;
  }
  // The service receives the exact string, blanks around the slashes
  // included; page scripts see the engine's well-formed form of it.
  EXPECT_EQ(received, client::GetUserAgent());
  EXPECT_NE(agent.value().find("(NarvolinkClient-Linux-solvenda-"),
            std::string::npos)
      << agent.value();
}

TEST_F(ClientMainTest, AnAdministratorKeepsTheControls) {
  std::string command_line;
  ThenWhenLoaded([&] {
    command_line = client::MainContext::Get()->GetCommandlineStr();
    ClientHarness::CloseAllWindows();
  });
  EXPECT_EQ(Run({"--IsAdmin", "--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  ASSERT_TRUE(script_.finished());
  EXPECT_NE(command_line.find(" --use-views"), std::string::npos);
  EXPECT_EQ(command_line.find("hide-controls"), std::string::npos)
      << command_line;
}

TEST_F(ClientMainTest, AnUnreachableServiceStartsOnTheErrorPage) {
  // Nothing listens on the discard port of the loopback address.
  std::string main_url;
  std::string log;
  ThenWhenLoaded([&] {
    main_url = client::MainContext::Get()->GetMainURL();
    log = ReadRunLog();
    ClientHarness::CloseAllWindows();
  });
  EXPECT_EQ(Run({"--settings-file=" + WriteSettings("127.0.0.1:9")}), 0);
  ASSERT_TRUE(script_.finished());
  EXPECT_EQ(main_url, "http://tests/SolvendaError");
  EXPECT_NE(log.find("[RunMain]ResolveHost:0"), std::string::npos) << log;
  EXPECT_NE(log.find("[RunMain]version:"), std::string::npos) << log;
}

TEST_F(ClientMainTest, AReachableServiceIsLoggedAsSuch) {
  std::string log;
  ThenWhenLoaded([&] {
    log = ReadRunLog();
    ClientHarness::CloseAllWindows();
  });
  EXPECT_EQ(Run({"--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  ASSERT_TRUE(script_.finished());
  EXPECT_NE(log.find("[RunMain]ResolveHost:1"), std::string::npos) << log;
}

TEST_F(ClientMainTest, StartsAloneWhenTheBusDoesNotAnswer) {
  // Everything in the process that uses the bus must stop waiting for it.
  test_support::SilentSessionBus silent(settings_dir_.path());
  ASSERT_TRUE(silent.listening());

  PageProbe title("document.title");
  ThenWhenLoaded([] {});
  script_.Then([&] { return title.Is("\"start\""); },
               [] { ClientHarness::CloseAllWindows(); });
  EXPECT_EQ(Run({"--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  EXPECT_TRUE(script_.finished()) << "steps done: " << script_.steps_done();
}

TEST_F(ClientMainTest, QuitFromTheApplicationMenuClosesTheWindows) {
  // The desktop's own tool activates the application's "quit" action over
  // the bus, as a shell's application menu does.
  test_support::ChildProcess desktop;
  Clock::time_point asked;
  bool gave_up = false;
  ThenWhenLoaded([&] {
    asked = Clock::now();
    EXPECT_TRUE(desktop.Start({"/usr/bin/gapplication", "action",
                               build_config::kApplicationId, "quit"}));
  });
  // Only the quit is to end the run; this last step stops a run that the
  // quit did not end.
  script_.Then([&] { return Clock::now() - asked > std::chrono::seconds(60); },
               [&] {
                 gave_up = true;
                 ClientHarness::CloseAllWindows();
               });
  EXPECT_EQ(Run({"--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  EXPECT_EQ(script_.steps_done(), 1u);
  EXPECT_FALSE(gave_up);
  // The tool hears that its action was taken.
  const int status = desktop.Wait(10000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ClientMainTest, AClearedCacheIsEmptiedAtTheNextStart) {
  const std::string cache = client::GetCachPath();
  const std::string stale = cache + "/stale.bin";
  ASSERT_TRUE(test_support::WriteFile(stale, "old"));
  ASSERT_TRUE(test_support::WriteFile(client::GetCacheClearMarkerPath(),
                                      std::string()));
  bool stale_during_run = true;
  ThenWhenLoaded([&] {
    stale_during_run =
        CefDirectoryExists(cache) && !test_support::ReadFile(stale).empty();
    ClientHarness::CloseAllWindows();
  });
  EXPECT_EQ(Run({"--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  ASSERT_TRUE(script_.finished());
  EXPECT_FALSE(stale_during_run);
  EXPECT_TRUE(CefDirectoryExists(cache));
  EXPECT_TRUE(
      test_support::ReadFile(client::GetCacheClearMarkerPath()).empty());
  EXPECT_FALSE(CefFileExists(client::GetCacheClearMarkerPath()));
}

TEST_F(ClientMainTest, ALaterStartOpensItsLinkInTheRunningClient) {
  test_support::ChildProcess second;
  test_support::ChildProcess third;
  PageProbe visibility("document.visibilityState");
  PageProbe location("location.href");
  const std::string target = server_.url("/linked.html");
  std::string encoded;
  for (char c : target) {
    if (c == ':')
      encoded += "%3A";
    else if (c == '/')
      encoded += "%2F";
    else
      encoded += c;
  }
  const std::string link = "solvenda://open?urlpath=" + encoded;

  // A start without a link brings the hidden window back.
  ThenWhenLoaded([&] { ClientHarness::ActiveRootWindow()->Hide(); });
  script_.Then([&] { return visibility.Is("\"hidden\""); },
               [&] { EXPECT_TRUE(second.Start({SOLVENDA_CLIENT_PATH})); });
  script_.Then(
      [&] { return !second.Running() && visibility.Is("\"visible\""); },
      [&] {
        EXPECT_TRUE(third.Start({SOLVENDA_CLIENT_PATH, link}));
      });
  // A start with a link loads its target into the same window.
  script_.Then(
      [&] { return !third.Running() && location.Is("\"" + target + "\""); },
      [] { ClientHarness::CloseAllWindows(); });

  EXPECT_EQ(Run({"--url=" + server_.url("/start.html"),
                 "--settings-file=" + WriteSettings(server_.host())}),
            0);
  EXPECT_TRUE(script_.finished())
      << "steps done: " << script_.steps_done() << ", visibility "
      << visibility.value() << ", location " << location.value();
  for (test_support::ChildProcess* child : {&second, &third}) {
    const int status = child->Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

}  // namespace
