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
using test_support::FakeResponse;
using test_support::Html;
using test_support::RunUntil;

constexpr char kAskForMedia[] =
    "window.media = 'pending';"
    "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
    "  .then(() => window.media = 'granted',"
    "        () => window.media = 'denied'); 0";

// A framed page that asks for both devices and tells its parent.
constexpr char kAskingFrame[] =
    "<script>"
    "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
    "  .then(() => parent.postMessage('granted', '*'),"
    "        () => parent.postMessage('denied', '*'));"
    "</script>";

// A page that shows |frame_url| in a frame with the "allow" attribute
// |allow| (none when empty) and keeps the frame's answer in window.media.
FakeResponse FramingPage(const std::string& frame_url,
                         const std::string& allow) {
  return Html(
      "<script>window.media = 'pending';"
      "window.addEventListener('message', e => window.media = e.data);"
      "</script><iframe src=\"" +
      frame_url + "\"" + (allow.empty() ? "" : " allow=\"" + allow + "\"") +
      "></iframe>");
}

class MediaPermissionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    server_.Route("/room", Html("<html><body>room</body></html>"));
    for (FakeHttpServer* server : {&server_, &foreign_})
      server->Route("/asking", Html(kAskingFrame));
  }

  // What the page of the fake service gets when it asks for both devices.
  std::string AskFromServicePage(const std::string& service_origins,
                                 bool media_handling_disabled) {
    return Ask(service_origins, media_handling_disabled, server_.url("/room"),
               true);
  }

  // What the page at |url| gets: it asks itself (|ask_from_top|), or a
  // frame of it asks and tells it in window.media.
  std::string Ask(const std::string& service_origins,
                  bool media_handling_disabled,
                  const std::string& url,
                  bool ask_from_top) {
    test_support::ScopedSettings settings(AppSettings::kServiceOrigins,
                                          service_origins);
    if (!settings.loaded())
      return "no settings";
    test_support::RecordingHandlerDelegate delegate;
    CefRefPtr<ClientHandlerStd> handler =
        new ClientHandlerStd(&delegate, false, url);
    handler->set_media_handling_disabled(media_handling_disabled);
    // Capture needs a shown page; the devices count from the next page on.
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser("", handler, /*hidden=*/false);
    if (!browser)
      return "no browser";
    CefEnableMockCaptureDevicesForTesting(browser);
    browser->GetMainFrame()->LoadURL(url);
    std::string outcome = "no page";
    if (RunUntil([&] {
          return browser->GetMainFrame()->GetURL().ToString() == url &&
                 !browser->IsLoading();
        }) &&
        (!ask_from_top ||
         test_support::EvaluateInMainFrame(browser, kAskForMedia)) &&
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
  // Pages of another origin.
  FakeHttpServer foreign_;
};

TEST_F(MediaPermissionTest, TrustedOriginsGetCameraAndMicrophone) {
  EXPECT_EQ(AskFromServicePage("http://" + server_.host(), false),
            "\"granted\"");
}

TEST_F(MediaPermissionTest, OtherOriginsAreDenied) {
  EXPECT_EQ(AskFromServicePage("https://class.example", false), "\"denied\"");
}

// A frame gets the devices only when the page at the top is trusted and
// either the frame is of the page's origin or the page delegated the
// devices to it: the engine names neither the asking frame nor its origin,
// and lets only such frames ask.
TEST_F(MediaPermissionTest, FramesOfATrustedPageAskThroughItsDelegation) {
  struct Case {
    const char* name;
    bool service_at_top;
    bool frame_of_service;
    const char* allow;
    const char* outcome;
  };
  const Case kCases[] = {
      {"service's own frame", true, true, "", "granted"},
      {"foreign frame, not delegated", true, false, "", "denied"},
      {"foreign frame, delegated", true, false, "camera; microphone",
       "granted"},
      {"service frame in a foreign page, delegated", false, true,
       "camera; microphone", "denied"},
  };
  int round = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer& top = c.service_at_top ? server_ : foreign_;
    FakeHttpServer& framed = c.frame_of_service ? server_ : foreign_;
    const std::string path = "/framing" + std::to_string(++round);
    top.Route(path, FramingPage(framed.url("/asking"), c.allow));
    EXPECT_EQ(Ask("http://" + server_.host(), false, top.url(path), false),
              std::string("\"") + c.outcome + "\"");
  }
}

TEST_F(MediaPermissionTest, DisabledMediaHandlingDeniesEvenTrustedOrigins) {
  EXPECT_EQ(AskFromServicePage("http://" + server_.host(), true), "\"denied\"");
}

}  // namespace
}  // namespace client
