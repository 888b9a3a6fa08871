// The focus rule of the first navigation: with "no-activate" on the command
// line a browser does not take the focus until its first load has finished.
#include <gtest/gtest.h>

#include "app/main_message_loop_std.h"
#include "handler/client_handler_std.h"
#include "include/cef_app.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/temp_home.h"

namespace client {
namespace {

// The switch is read from the process's command line, which the browser
// layer takes from its start, so this process starts the layer itself.
class NoActivateTest : public testing::Test {
 protected:
  void SetUp() override {
    static char program[] = "handler_tests";
    static char no_activate[] = "--no-activate";
    static char* argv[] = {program, no_activate, nullptr};
    CefMainArgs args;
    args.argc = 2;
    args.argv = argv;
    CefSettings settings;
    settings.cache_path = cache_.path() + "/Cache2";
    settings.root_cache_path = cache_.path();
    if (!CefInitialize(args, settings, nullptr, nullptr))
      GTEST_SKIP() << "no display";
    initialized_ = true;
  }

  void TearDown() override {
    if (initialized_)
      CefShutdown();
  }

  test_support::TempDir cache_;
  bool initialized_ = false;
  MainMessageLoopStd main_loop_;
  test_support::RecordingHandlerDelegate delegate_;
};

TEST_F(NoActivateTest, FocusIsRefusedUntilTheFirstLoadHasFinished) {
  CefRefPtr<ClientHandlerStd> handler =
      new ClientHandlerStd(&delegate_, false, "http://tests/loading");
  EXPECT_TRUE(handler->OnSetFocus(nullptr, FOCUS_SOURCE_NAVIGATION));
  handler->OnLoadingStateChange(nullptr, true, false, false);
  EXPECT_TRUE(handler->OnSetFocus(nullptr, FOCUS_SOURCE_SYSTEM));
  // The window is not asked while the rule refuses.
  EXPECT_EQ(delegate_.Count("OnSetFocus"), 0);

  handler->OnLoadingStateChange(nullptr, false, false, false);
  EXPECT_FALSE(handler->OnSetFocus(nullptr, FOCUS_SOURCE_NAVIGATION));
  delegate_.cancel_focus = true;
  EXPECT_TRUE(handler->OnSetFocus(nullptr, FOCUS_SOURCE_NAVIGATION));
  EXPECT_EQ(delegate_.Count("OnSetFocus"), 2);

  // Later loads do not bring the rule back.
  delegate_.cancel_focus = false;
  handler->OnLoadingStateChange(nullptr, true, false, false);
  EXPECT_FALSE(handler->OnSetFocus(nullptr, FOCUS_SOURCE_NAVIGATION));
  handler->DetachDelegate();
}

}  // namespace
}  // namespace client
