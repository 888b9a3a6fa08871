// Camera and microphone requests of pages in the client's windows: granted
// without a prompt to trusted origins only.
#include <gtest/gtest.h>

#include <string>

#include "app/main_message_loop_std.h"
#include "handler/client_handler_std.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/scoped_settings.h"
#include "util/app_settings.h"

namespace client {
namespace {

using test_support::FakeHttpServer;
using test_support::Html;
using test_support::RunUntil;

constexpr char kAskForMedia[] =
    "window.media = 'pending';"
    "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
    "  .then(() => window.media = 'granted',"
    "        () => window.media = 'denied'); 0";

class MediaPermissionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    server_.Route("/room", Html("<html><body>room</body></html>"));
  }

  // What the page of the fake service gets when it asks for both devices.
  std::string AskFromServicePage(const std::string& service_origins,
                                 bool media_handling_disabled) {
    test_support::ScopedSettings settings(AppSettings::kServiceOrigins,
                                          service_origins);
    if (!settings.loaded())
      return "no settings";
    test_support::RecordingHandlerDelegate delegate;
    CefRefPtr<ClientHandlerStd> handler =
        new ClientHandlerStd(&delegate, false, server_.url("/room"));
    handler->set_media_handling_disabled(media_handling_disabled);
    // Capture needs a shown page; the devices count from the next page on.
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser("", handler, /*hidden=*/false);
    if (!browser)
      return "no browser";
    CefEnableMockCaptureDevicesForTesting(browser);
    browser->GetMainFrame()->LoadURL(server_.url("/room"));
    std::string outcome = "no page";
    if (RunUntil([&] {
          return browser->GetMainFrame()->GetURL().ToString() ==
                     server_.url("/room") &&
                 !browser->IsLoading();
        }) &&
        test_support::EvaluateInMainFrame(browser, kAskForMedia) &&
        test_support::WaitForScript(browser, "window.media !== 'pending'")) {
      outcome = test_support::EvaluateInMainFrame(browser, "window.media")
                    .value_or("no answer");
    }
    browser->GetHost()->CloseBrowser(true);
    EXPECT_TRUE(
        RunUntil([&] { return delegate.Count("OnBrowserClosed") > 0; }));
    handler->DetachDelegate();
    return outcome;
  }

  MainMessageLoopStd main_loop_;
  FakeHttpServer server_;
};

TEST_F(MediaPermissionTest, TrustedOriginsGetCameraAndMicrophone) {
  EXPECT_EQ(AskFromServicePage("http://" + server_.host(), false),
            "\"granted\"");
}

TEST_F(MediaPermissionTest, OtherOriginsAreDenied) {
  EXPECT_EQ(AskFromServicePage("https://class.example", false), "\"denied\"");
}

TEST_F(MediaPermissionTest, DisabledMediaHandlingDeniesEvenTrustedOrigins) {
  EXPECT_EQ(AskFromServicePage("http://" + server_.host(), true), "\"denied\"");
}

}  // namespace
}  // namespace client
