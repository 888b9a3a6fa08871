/*
 * Checks what a MainContextImpl derives from its command line, the settings and the domain_conf
 * file, and the state it holds for the rest of the client. The tests build a context in place,
 * passing as the last argument whether the service was reachable, and then ask it questions. A
 * context is what MainContext::Get returns for as long as it lives, so the tests keep one at a
 * time. The tests that enter the class from a worker thread also need the browser layer, because
 * the change arrives as a task on the main thread.
 */
#include "app/main_context_impl.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/cef_command_line.h"
#include "include/cef_file_util.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "util/app_settings.h"

namespace {

using client::MainContextImpl;

CefRefPtr<CefCommandLine> CommandLine(const std::string& text) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(text);
  return command_line;
}

std::string DomainConfPath() {
  return FileLogger::GetProfilesFolder() + "/domain_conf";
}

class MainContextImplTest : public testing::Test {
 protected:
  // Whatever a test left at this path, a template or a FIFO, would change the start URL in the
  // next one. Tests that wrote nothing pass through here too, so the result is ignored.
  void TearDown() override { CefDeleteFile(DomainConfPath(), false); }

  // A new context for each call makes the choice of the URL run again on the current file. The
  // address is returned as a copy, since the context is gone when this returns.
  std::string MainUrl(const std::string& command_line, bool reachable) {
    MainContextImpl context(CommandLine(command_line), true, reachable);
    return context.GetMainURL();
  }
};

TEST_F(MainContextImplTest, ChoosesTheStartUrl) {
  const std::map<std::string, std::string> values = {
      {"classroomHost", "class.example:8443"},
      {"testClassroomHost", "test-class.example"}};
  test_support::ScopedSettings settings(values);
  ASSERT_TRUE(settings.loaded());
  // The rows show the precedence: an explicit --url wins whether or not the service is reachable,
  // then an unreachable service gives the error page, and only after that does --IsTest choose
  // between the two hosts. The number after v= is not fixed, hence patterns instead of plain
  // strings.
  struct Case {
    std::string command_line;
    bool reachable;
    std::string pattern;
  } cases[] = {
      {"solvenda", false, R"(http://tests/SolvendaError)"},
      {"solvenda --IsTest", false, R"(http://tests/SolvendaError)"},
      {"solvenda --url=http://127.0.0.1:9/start", false,
       R"(http://127\.0\.0\.1:9/start)"},
      {"solvenda --url=http://127.0.0.1:9/start", true,
       R"(http://127\.0\.0\.1:9/start)"},
      {"solvenda --IsTest", true,
       R"(https://test-class\.example/course/index\.html\?v=\d+#/studentLogin)"},
      {"solvenda", true,
       R"(https://class\.example:8443/course/index\.html\?v=\d+#/studentLogin)"},
  };
  for (const Case& c : cases) {
    const std::string url = MainUrl(c.command_line, c.reachable);
    EXPECT_TRUE(std::regex_match(url, std::regex(c.pattern)))
        << c.command_line << " reachable=" << c.reachable << " -> " << url;
  }
}

TEST_F(MainContextImplTest, TheDomainConfigurationGivesTheTemplate) {
  struct Case {
    // May contain a zero byte. That row gives its length because a plain literal would end at the
    // zero: 22 characters of address, the zero itself and 7 characters after it make 30.
    std::string file;
    std::string pattern;
  } cases[] = {
      // No placeholder: used as it is, other per-cent signs included.
      {"https://conf.example/login?a=%s&b=%d#x",
       R"(https://conf\.example/login\?a=%s&b=%d#x)"},
      {"https://conf.example/i.html?v=%lld#/studentLogin",
       R"(https://conf\.example/i\.html\?v=\d{9,}#/studentLogin)"},
      // Read up to the first zero byte.
      {std::string("https://conf.example/a\0ignored", 30),
       R"(https://conf\.example/a)"},
      // Empty: the built-in production template.
      {"", R"(https://[^/]+/course/index\.html\?v=\d+#/studentLogin)"},
      // No http or https address with a host: the page would get the
      // bridge, so the built-in template again.
      {"javascript:alert(1)",
       R"(https://[^/]+/course/index\.html\?v=\d+#/studentLogin)"},
      {"file:///etc/passwd",
       R"(https://[^/]+/course/index\.html\?v=\d+#/studentLogin)"},
  };
  for (const Case& c : cases) {
    // Each row replaces the file of the row before; TearDown removes only the last one.
    ASSERT_TRUE(test_support::WriteFile(DomainConfPath(), c.file));
    const std::string url = MainUrl("solvenda", true);
    EXPECT_TRUE(std::regex_match(url, std::regex(c.pattern)))
        << c.file << " -> " << url;
  }
}

TEST_F(MainContextImplTest, ADomainConfigurationThatIsNoFileIsIgnored) {
  // A FIFO nobody writes into: opening it the ordinary way waits for ever.
  ASSERT_EQ(mkfifo(DomainConfPath().c_str(), 0600), 0);
  // The call must return at all, and the result is the same built-in template as for an empty
  // file.
  EXPECT_TRUE(std::regex_match(
      MainUrl("solvenda", true),
      std::regex(R"(https://[^/]+/course/index\.html\?v=\d+#/studentLogin)")));
}

TEST_F(MainContextImplTest, TheStartUrlIsCutTo1023Bytes) {
  // The prefix has 21 characters, so the template is 2021 bytes long and the cut leaves the prefix
  // and 1002 letters. It has no placeholder, so nothing but the cut can alter it.
  const std::string long_template =
      "https://conf.example/" + std::string(2000, 'a');
  ASSERT_TRUE(test_support::WriteFile(DomainConfPath(), long_template));
  EXPECT_EQ(MainUrl("solvenda", true), long_template.substr(0, 1023));
}

TEST_F(MainContextImplTest, ReadsTheStyleSwitches) {
  struct Case {
    std::string command_line;
    bool views;
    bool alloy;
    bool frame_hidden;
  } cases[] = {
      {"solvenda --use-views --hide-frame --hide-overlays --use-alloy-style",
       true, true, true},
      // Nothing asked: the Views framework.
      {"solvenda", true, false, false},
      // Windowless rendering: no Views, Alloy style.
      {"solvenda --off-screen-rendering-enabled --use-views", false, true,
       false},
      {"solvenda --use-native", false, true, false},
  };
  for (const Case& c : cases) {
    // None of these answers depends on the start URL, so the service is simply given as
    // unreachable.
    MainContextImpl context(CommandLine(c.command_line), true, false);
    EXPECT_EQ(context.UseViewsGlobal(), c.views) << c.command_line;
    EXPECT_EQ(context.UseAlloyStyleGlobal(), c.alloy) << c.command_line;
    EXPECT_EQ(context.HideFrame(), c.frame_hidden) << c.command_line;
  }
}

TEST_F(MainContextImplTest, ReadsTheBackgroundColour) {
  struct Case {
    std::string command_line;
    // Alpha, red, green and blue from the highest byte down: 0xFFFF0000 is opaque red. The names
    // match in any case, and an unknown one such as purple counts as not set, which gives 0 with
    // Views.
    cef_color_t color;
  } cases[] = {
      {"solvenda --background-color=BLUE", 0xFF0000FF},
      {"solvenda --background-color=red", 0xFFFF0000},
      {"solvenda --background-color=Green", 0xFF00FF00},
      {"solvenda --background-color=black", 0xFF000000},
      {"solvenda --background-color=white", 0xFFFFFFFF},
      {"solvenda --background-color=purple", 0},
      {"solvenda", 0},
      // Without Views an unset colour is white.
      {"solvenda --off-screen-rendering-enabled", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    MainContextImpl context(CommandLine(c.command_line), true, false);
    EXPECT_EQ(context.GetBackgroundColor(), c.color) << c.command_line;
  }
}

TEST_F(MainContextImplTest, ReadsTheWindowLimitsAndTheFirstLoadTimeout) {
  struct Case {
    std::string command_line;
    // True only when both numbers were read. For "1280" the width is still reported as 1280 with a
    // height of 0, so a caller has to look at the result before using the sizes.
    bool limited;
    int width;
    int height;
    // Without the switch the timeout is 30000; a value that is no number gives 0, not that
    // default.
    int first_load_timeout;
  } cases[] = {
      {"solvenda --maxsize=1280x720", true, 1280, 720, 30000},
      {"solvenda --maxsize=1280", false, 1280, 0, 30000},
      {"solvenda --maxsize=big", false, 0, 0, 30000},
      {"solvenda --first-load-timeout=5000", false, 0, 0, 5000},
      {"solvenda --first-load-timeout=soon", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MainContextImpl context(CommandLine(c.command_line), true, false);
    // Neither -1 is expected in any row, so the checks also show that both outputs are written
    // when the result is false.
    int width = -1;
    int height = -1;
    EXPECT_EQ(context.GetLimiteWindowSize(width, height), c.limited)
        << c.command_line;
    EXPECT_EQ(width, c.width) << c.command_line;
    EXPECT_EQ(height, c.height) << c.command_line;
    EXPECT_EQ(context.FirstLoadTimeout(), c.first_load_timeout)
        << c.command_line;
  }
}

TEST_F(MainContextImplTest, KeepsTheFirstNativeWindowHandle) {
  MainContextImpl context(CommandLine("solvenda"), true, false);
  // Any two different addresses that are not null serve as handles here.
  int first = 0;
  int second = 0;
  context.SetNativeWindowHandle(&first, 30, 1.0f);
  // Only the handle is kept from the first call. The bar height and the scale follow the latest
  // one, so 42 and 2.0 come back below instead of 30 and 1.0.
  context.SetNativeWindowHandle(&second, 42, 2.0f);
  EXPECT_EQ(context.GetNativeWindowHandle(), &first);
  int bar_height = 0;
  float scale = 0;
  std::string tablet = "unset";
  const std::string handle =
      context.GetNativeWindowHandle(bar_height, tablet, scale);
  // The page gets the window system's id: a handle that is no window of
  // the browser layer has none.
  EXPECT_EQ(handle, "0");
  EXPECT_EQ(bar_height, 42);
  EXPECT_FLOAT_EQ(scale, 2.0f);
  // No root window: the stored handle stands and the name is left alone.
  EXPECT_EQ(tablet, "unset");
}

TEST_F(MainContextImplTest, AnEmptyHandleDoesNotCount) {
  MainContextImpl context(CommandLine("solvenda"), true, false);
  int handle = 0;
  // If null took the first place, the rule that the first handle stays would shut out the real one
  // that follows.
  context.SetNativeWindowHandle(nullptr, 10, 1.0f);
  context.SetNativeWindowHandle(&handle, 20, 1.0f);
  EXPECT_EQ(context.GetNativeWindowHandle(), &handle);
}

TEST_F(MainContextImplTest, FillsTheGlobalSettings) {
  MainContextImpl context(
      CommandLine("solvenda --cache-path=/tmp/c2 --lang=zh-CN "
                  "--background-color=blue --external-message-pump"),
      true, false);
  CefSettings settings;
  context.PopulateSettings(&settings);
  EXPECT_EQ(settings.cache_path.ToString(), "/tmp/c2");
  EXPECT_EQ(settings.accept_language_list.ToString(), "zh-CN");
  EXPECT_EQ(settings.background_color, 0xFF0000FFu);
  EXPECT_TRUE(settings.external_message_pump);
  EXPECT_FALSE(settings.windowless_rendering_enabled);

  // The same context still has --external-message-pump, but a message loop on its own thread rules
  // the external pump out. The flag must therefore be set before PopulateSettings is called.
  CefSettings threaded;
  threaded.multi_threaded_message_loop = true;
  context.PopulateSettings(&threaded);
  EXPECT_FALSE(threaded.external_message_pump);
}

TEST_F(MainContextImplTest, FillsTheBrowserAndOffScreenSettings) {
  MainContextImpl context(
      CommandLine("solvenda --off-screen-rendering-enabled "
                  "--shared-texture-enabled --off-screen-frame-rate=0 "
                  "--hide-chrome-bubbles --fake-screen-bounds"),
      true, false);
  CefBrowserSettings browser;
  context.PopulateBrowserSettings(&browser);
  // A rate below 1 becomes 60 with shared textures.
  EXPECT_EQ(browser.windowless_frame_rate, 60);
  // No colour was asked for; off-screen rendering turns that into opaque white instead of 0.
  EXPECT_EQ(browser.background_color, 0xFFFFFFFFu);
  // The single switch --hide-chrome-bubbles turns off both bubbles.
  EXPECT_EQ(browser.chrome_status_bubble, STATE_DISABLED);
  EXPECT_EQ(browser.chrome_zoom_bubble, STATE_DISABLED);

  client::OsrRendererSettings osr;
  context.PopulateOsrSettings(&osr);
  EXPECT_TRUE(osr.shared_texture_enabled);
  // The switch asks for fake bounds while the field says real, so the value is inverted on the
  // way.
  EXPECT_FALSE(osr.real_screen_bounds);
  EXPECT_EQ(osr.begin_frame_rate, 60);
}

TEST_F(MainContextImplTest, AnswersFromTheCommandLine) {
  MainContextImpl context(
      CommandLine("solvenda --IsTest --touch-events=enabled "
                  "--use-default-popup --url=http://x/"),
      true, false);
  EXPECT_TRUE(context.IsTest());
  EXPECT_TRUE(context.TouchEventsEnabled());
  EXPECT_TRUE(context.UseDefaultPopup());
  EXPECT_EQ(context.GetDownloadPath("a.txt"), "");
  EXPECT_EQ(context.GetCommandlineStr(),
            "solvenda --IsTest --touch-events=enabled --use-default-popup "
            "--url=http://x/");
  // The two parts are joined without a separator, which relies on the working directory ending in
  // a slash, as checked next.
  EXPECT_EQ(context.GetConsoleLogPath(),
            context.GetAppWorkingDirectory() + "console.log");
  EXPECT_EQ(context.GetAppWorkingDirectory().back(), '/');
  // A context made on its own has no root window manager and no cookie manager, so code that uses
  // them has to allow for null.
  EXPECT_FALSE(context.GetRootWindowManager());
  EXPECT_FALSE(context.GetCookieMgr());
  EXPECT_TRUE(std::regex_match(context.GetLoginToken(), std::regex(R"(\d+)")));
  EXPECT_EQ(client::MainContext::Get(), &context);
}

TEST_F(MainContextImplTest, IsRegisteredForItsLifeOnly) {
  {
    MainContextImpl context(CommandLine("solvenda"), true, false);
    EXPECT_EQ(client::MainContext::Get(), &context);
  }
  // The destructor has to clear the registration, or Get would hand out a pointer to a destroyed
  // context.
  EXPECT_EQ(client::MainContext::Get(), nullptr);
}

TEST_F(MainContextImplTest, KeepsTheSharedState) {
  MainContextImpl context(CommandLine("solvenda"), true, false);
  // The role is -1 until one is set, which keeps it apart from role 0.
  EXPECT_EQ(context.GetUserRole(), -1);
  context.SetUserNumber("u1");
  context.SetUserRole(2);
  context.SetLoadingUrl("http://l/");
  context.SetLoginUrl("http://login/");
  context.SetDownloadingSM(true);
  context.SetCaptureAudio(true);
  EXPECT_EQ(context.GetUserNumber(), "u1");
  EXPECT_EQ(context.GetUserRole(), 2);
  EXPECT_EQ(context.GetLoadingUrl(), "http://l/");
  EXPECT_EQ(context.GetLoginUrl(), "http://login/");
  EXPECT_TRUE(context.DownloadingSM());
  EXPECT_TRUE(context.CaptureAudio());
  EXPECT_FALSE(context.GetSecurityLock());
}

TEST_F(MainContextImplTest, EnteringTheClassFromAWorkerWaitsForTheMainThread) {
  // The task posted by the worker needs a running browser layer to be delivered.
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  MainContextImpl context(CommandLine("solvenda"), true, false);
  std::thread worker(
      [&] { context.SetEnterClassRoom(true, "frame-7", "Class A"); });
  // After the join the call has returned and its task is queued, but this thread has not run its
  // loop yet, so the state cannot have changed. RunUntil below lets the task run.
  worker.join();
  CefString frame;
  EXPECT_FALSE(context.IsInClassRoom(frame)) << "not before the main thread";
  ASSERT_TRUE(test_support::RunUntil([&] {
    CefString seen;
    return context.IsInClassRoom(seen);
  }));
  EXPECT_TRUE(context.IsInClassRoom(frame));
  EXPECT_EQ(frame.ToString(), "frame-7");

  // Leaving with an empty identifier clears the stored one.
  context.SetEnterClassRoom(false, CefString(), "");
  EXPECT_FALSE(context.IsInClassRoom(frame));
  EXPECT_TRUE(frame.empty());
}

// A window operation posted from another thread belongs to the context that
// took it: once that context is gone it reaches nothing, not even a new
// context made in the same place.
TEST_F(MainContextImplTest,
       AnOperationPostedBeforeTheContextWentReachesNoLaterOne) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  // The optional reuses its storage, so the second context gets the address of the first. A task
  // holding only a plain pointer would then change the wrong context.
  std::optional<MainContextImpl> context;
  context.emplace(CommandLine("solvenda"), true, false);
  std::thread worker(
      [&] { context->SetEnterClassRoom(true, "frame-7", "Class A"); });
  worker.join();
  // The loop has not run since the worker posted, so the context goes while its task is still
  // waiting.
  context.reset();
  context.emplace(CommandLine("solvenda"), true, false);

  bool drained = false;
  // Queued behind the worker's task, so once this one has run, the earlier one has had its turn.
  // Without it the checks below could pass merely because nothing had run yet.
  CefPostTask(TID_UI,
              base::BindOnce([](bool* drained) { *drained = true; }, &drained));
  ASSERT_TRUE(test_support::RunUntil([&drained] { return drained; }));
  CefString frame;
  EXPECT_FALSE(context->IsInClassRoom(frame));
  EXPECT_TRUE(frame.empty());
}

}  // namespace
