/*
 * Checks the switches and schemes ClientAppBrowser adds when processes start. The tests feed it
 * command lines built from text and read the result back, either word by word where order matters
 * or switch by switch in tables. The browser process's own line goes through
 * OnBeforeCommandLineProcessing, and the line of a process about to be launched through
 * OnBeforeChildProcessLaunch. The touch-events switch also depends on the MainContext registered
 * at that moment, so that test keeps a context alive around the call.
 */
#include "app/client_app_browser.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_context_impl.h"
#include "app/user_agent.h"
#include "diagnostics/file_logger.h"
#include "include/cef_command_line.h"
#include "include/cef_scheme.h"

namespace {

using client::ClientAppBrowser;

CefRefPtr<CefCommandLine> CommandLine(const std::string& text) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(text);
  return command_line;
}

// The program comes first, then the switches in the order in which they were added, so comparing
// the whole list also catches a moved or additional switch.
std::vector<std::string> Words(CefRefPtr<CefCommandLine> command_line) {
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  std::vector<std::string> words;
  words.reserve(argv.size());
  for (const CefString& word : argv)
    words.push_back(word.ToString());
  return words;
}

// The browser process's policy applied to |text|.
CefRefPtr<CefCommandLine> Processed(const std::string& text) {
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  CefRefPtr<CefCommandLine> command_line = CommandLine(text);
  app->OnBeforeCommandLineProcessing(CefString(), command_line);
  return command_line;
}

// The user agent is taken from GetUserAgent, so a change of its text does not break this test; a
// change in the order or number of switches does.
TEST(ClientAppBrowserTest, AppendsThePolicyInOrder) {
  const std::vector<std::string> expected = {
      "solvenda",
      "--autoplay-policy=no-user-gesture-required",
      "--enable-media-stream",
      "--use-fake-ui-for-media-stream",
      "--disable-chrome-login-prompt",
      "--disable-pinch",
      "--log-severity=error",
      "--disable-gpu-process-crash-limit-tavri",
      "--use-mock-keychain",
      "--user-agent=" + client::GetUserAgent(),
      "--lang=zh-CN",
  };
  EXPECT_EQ(Words(Processed("solvenda")), expected);
}

TEST(ClientAppBrowserTest, GpuAndChromeSwitchesFollowTheRules) {
  // The GPU is switched off only for off-screen rendering with neither --enable-gpu nor
  // --shared-texture-enabled, and both GPU switches go together. With --use-views, top-chrome-md
  // becomes non-material unless the command line already names a value, which then stays.
  struct Case {
    std::string command_line;
    bool gpu_off;
    bool crash_limit_off;
    std::string top_chrome;
  } cases[] = {
      {"solvenda", false, true, ""},
      {"solvenda --off-screen-rendering-enabled", true, true, ""},
      {"solvenda --off-screen-rendering-enabled --enable-gpu", false, true, ""},
      {"solvenda --off-screen-rendering-enabled --shared-texture-enabled",
       false, true, ""},
      {"solvenda --enable-gpu-process-crash-limit-tavri", false, false, ""},
      {"solvenda --use-views", false, true, "non-material"},
      {"solvenda --use-views --top-chrome-md=material", false, true,
       "material"},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefCommandLine> line = Processed(c.command_line);
    EXPECT_EQ(line->HasSwitch("disable-gpu"), c.gpu_off) << c.command_line;
    EXPECT_EQ(line->HasSwitch("disable-gpu-compositing"), c.gpu_off)
        << c.command_line;
    EXPECT_EQ(line->HasSwitch("disable-gpu-process-crash-limit-tavri"),
              c.crash_limit_off)
        << c.command_line;
    EXPECT_EQ(line->GetSwitchValue("top-chrome-md").ToString(), c.top_chrome)
        << c.command_line;
  }
}

TEST(ClientAppBrowserTest, OtherProcessTypesAreLeftAlone) {
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  CefRefPtr<CefCommandLine> line = CommandLine("solvenda --type=renderer");
  // The process type is given both as the argument and in the line, as for a real child process;
  // the line must come back without a single added switch.
  app->OnBeforeCommandLineProcessing("renderer", line);
  EXPECT_EQ(Words(line),
            (std::vector<std::string>{"solvenda", "--type=renderer"}));
}

TEST(ClientAppBrowserTest, TouchEventsWhenTheMainContextAsksForThem) {
  for (bool enabled : {false, true}) {
    // The context registers itself for its lifetime, and Processed below reads it from there. It
    // goes at the end of each pass, so the second pass sees only its own touch setting.
    client::MainContextImpl context(
        CommandLine(enabled ? "solvenda --touch-events=enabled" : "solvenda"),
        true, false);
    CefRefPtr<CefCommandLine> line = Processed("solvenda");
    EXPECT_EQ(line->GetSwitchValue("touch-events").ToString(),
              enabled ? "enabled" : "")
        << enabled;
    const std::vector<std::string> words = Words(line);
    if (enabled) {
      EXPECT_EQ(words.back(), "--touch-events=enabled") << "delegates last";
    }
  }
}

TEST(ClientAppBrowserTest, OnlyRenderersGetTheRendererSwitches) {
  // The folder has to be made before its path is asked for. An empty path would make the renderer
  // row expect the same as the others, so the test stops in that case.
  FileLogger::Instance()->MakeLogFolder();
  const std::string log_folder = FileLogger::Instance()->GetLogPath("");
  ASSERT_FALSE(log_folder.empty());
  struct Case {
    std::string type;
    bool renderer;
  } cases[] = {
      {"renderer", true}, {"gpu-process", false},
      {"utility", false}, {"Renderer", false},
      {"", false},
  };
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  for (const Case& c : cases) {
    CefRefPtr<CefCommandLine> child = CommandLine("helper");
    // The row with an empty type gets no type switch at all, rather than one with an empty value.
    if (!c.type.empty())
      child->AppendSwitchWithValue("type", c.type);
    app->OnBeforeChildProcessLaunch(child);
    EXPECT_EQ(child->GetSwitchValue("tavri-log-folder").ToString(),
              c.renderer ? log_folder : "")
        << c.type;
    EXPECT_EQ(child->HasSwitch("tavri-audio"), c.renderer) << c.type;
    EXPECT_EQ(child->HasSwitch("cef-audio-filter-process-input"), c.renderer)
        << c.type;
  }
}

// Keeps each registered scheme with its options in call order. A registrar has no reference count,
// so it can live on the stack for the length of the call.
class RecordingRegistrar : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& scheme_name, int options) override {
    schemes.emplace_back(scheme_name.ToString(), options);
    return true;
  }
  std::vector<std::pair<std::string, int>> schemes;
};

TEST(ClientAppBrowserTest, RegistersTheLocalScheme) {
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  RecordingRegistrar registrar;
  app->OnRegisterCustomSchemes(&registrar);
  ASSERT_EQ(registrar.schemes.size(), 1u);
  EXPECT_EQ(registrar.schemes[0].first, "local");
  // The options are one combined number, so one flag more or less fails here.
  EXPECT_EQ(registrar.schemes[0].second, 89);
}

TEST(ClientAppBrowserTest, IsItsOwnBrowserProcessHandler) {
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  // The cast picks the handler base within the object, whose address may differ from that of the
  // object itself.
  EXPECT_EQ(app->GetBrowserProcessHandler().get(),
            static_cast<CefBrowserProcessHandler*>(app.get()));
}

TEST(ClientAppBrowserTest, TheDefaultClientIsMadeByTheDelegate) {
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  // Both references are held until the comparison; if the first client were released early, the
  // second could be given the same address.
  CefRefPtr<CefClient> first = app->GetDefaultClient();
  CefRefPtr<CefClient> second = app->GetDefaultClient();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get()) << "a new client per browser";
}

TEST(ClientAppBrowserTest, ARelaunchIsHandled) {
  // Without a root window manager there is no window to open, but the
  // relaunch still counts as handled.
  CefRefPtr<ClientAppBrowser> app = new ClientAppBrowser();
  EXPECT_TRUE(app->OnAlreadyRunningAppRelaunch(
      CommandLine("solvenda --use-views"), "/tmp"));
}

}  // namespace
