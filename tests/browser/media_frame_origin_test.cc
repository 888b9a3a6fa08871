// Camera and microphone requests of frames: the engine lets a sub-frame
// ask only when it is of the main frame's origin or the page delegated the
// devices to it (allow="camera; microphone"); the permission handler hears
// the origin of the document the main frame shows.
#include <gtest/gtest.h>

#include <string>

#include "include/cef_permission_handler.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/feature_test_client.h"

namespace test_support {
namespace {

constexpr uint32_t kBoth = CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE |
                           CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE;

// A framed page that asks for both devices at once and tells its parent.
constexpr char kAskingFrame[] =
    "<script>"
    "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
    "  .then(() => parent.postMessage('granted', '*'),"
    "        () => parent.postMessage('denied', '*'));"
    "</script>";

// A page showing |frame_url| in a frame with the "allow" attribute |allow|
// (none when empty); the frame's answer lands in window.media.
std::string FramingPage(const std::string& frame_url,
                        const std::string& allow) {
  return "<script>window.media = 'pending';"
         "window.addEventListener('message', e => window.media = e.data);"
         "</script><iframe src=\"" +
         frame_url + "\"" + (allow.empty() ? "" : " allow=\"" + allow + "\"") +
         "></iframe>";
}

class MediaFrameOriginTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    for (FakeHttpServer* server : {&page_server_, &other_server_})
      server->Route("/asking", Html(kAskingFrame));
    client_ = new FeatureTestClient();
    client_->media_answer = kBoth;
  }

  void TearDown() override {
    if (client_) {
      EXPECT_TRUE(CloseFeatureBrowsers(client_));
    }
  }

  // A shown browser with mock devices that loads |url|.
  CefRefPtr<CefBrowser> Open(const std::string& url) {
    // Capture needs a shown page; the devices count from the next page on.
    CefRefPtr<CefBrowser> browser =
        CreateFeatureBrowser("", client_, /*hidden=*/false);
    if (!browser)
      return nullptr;
    CefEnableMockCaptureDevicesForTesting(browser);
    browser->GetMainFrame()->LoadURL(url);
    if (!RunUntil([&] { return client_->load_ends > 0; }))
      return nullptr;
    return browser;
  }

  std::string OtherHostUrl(const std::string& path) const {
    return "http://localhost:" + std::to_string(other_server_.port()) + path;
  }

  FakeHttpServer page_server_;
  FakeHttpServer other_server_;
  CefRefPtr<FeatureTestClient> client_;
};

TEST_F(MediaFrameOriginTest, SubFramesAskOnlyWhenTheirOriginOrThePageAllows) {
  struct Case {
    const char* name;
    std::string frame_url;
    const char* allow;
    const char* outcome;
    // Whether the permission handler hears of it at all.
    bool asked;
  };
  const Case kCases[] = {
      {"frame of the page's origin", page_server_.url("/asking"), "", "granted",
       true},
      {"other port, not delegated", other_server_.url("/asking"), "", "denied",
       false},
      {"other host, not delegated", OtherHostUrl("/asking"), "", "denied",
       false},
      {"other port, delegated", other_server_.url("/asking"),
       "camera; microphone", "granted", true},
      {"other port, only the camera delegated", other_server_.url("/asking"),
       "camera", "denied", false},
  };
  int round = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/page" + std::to_string(++round);
    page_server_.Route(path, Html(FramingPage(c.frame_url, c.allow)));
    client_->media_requests.clear();
    client_->media_origins.clear();
    CefRefPtr<CefBrowser> browser = Open(page_server_.url(path));
    ASSERT_TRUE(browser);
    ASSERT_TRUE(WaitForScript(browser, "window.media !== 'pending'"));
    EXPECT_EQ(EvaluateInMainFrame(browser, "window.media"),
              std::string("\"") + c.outcome + "\"");
    if (c.asked) {
      ASSERT_EQ(client_->media_requests.size(), 1u);
      // The engine does not say which frame asks: the handler hears the
      // main frame's document.
      EXPECT_EQ(client_->media_origins[0], page_server_.url("/"));
    } else {
      EXPECT_TRUE(client_->media_requests.empty());
    }
    ASSERT_TRUE(CloseFeatureBrowsers(client_));
    client_ = new FeatureTestClient();
    client_->media_answer = kBoth;
  }
}

}  // namespace
}  // namespace test_support
