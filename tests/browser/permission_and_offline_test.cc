// Media permission requests answered by the permission handler, the offline
// switch, and main-frame document reports.

#include <gtest/gtest.h>

#include "include/cef_permission_handler.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/feature_test_client.h"

namespace test_support {
namespace {

// Sets window.media to 'pending' before asking, so a wait for it to change cannot pass on an unset
// value. The closing 0 makes the script's own result a plain number instead of the promise; the
// outcome is read from window.media later.
constexpr char kAskForMedia[] =
    "window.media = 'pending';"
    "navigator.mediaDevices.getUserMedia({audio: true, video: true})"
    "  .then(() => window.media = 'granted',"
    "        () => window.media = 'denied'); 0";

// Each test makes its own client, so the counters and lists it checks start fresh; only the
// server's routes are shared setup.
class BrowserFeatureTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    server_.Route("/", Html("<html><body>page</body></html>"));
    server_.Route("/data", FakeResponse{200, "data"});
  }

  // Returns null both when no browser is created and when its first load does not end in time. The
  // client must be new: one that already counted a load end would satisfy the wait at once.
  CefRefPtr<CefBrowser> Open(CefRefPtr<FeatureTestClient> client) {
    CefRefPtr<CefBrowser> browser =
        CreateFeatureBrowser(server_.url("/"), client);
    if (!browser || !RunUntil([&] { return client->load_ends > 0; }))
      return nullptr;
    return browser;
  }

  FakeHttpServer server_;
};

TEST_F(BrowserFeatureTest, MediaRequestsFollowTheHandlersAnswer) {
  const uint32_t kBoth = CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE |
                         CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE;
  struct Case {
    const char* name;
    // Signed and wider than the device mask, so -1 can stand for declining, apart from 0, which
    // grants no device.
    int64_t answer;
    const char* outcome;
  };
  // The page asks for both devices in one call, which succeeds or fails as a whole: granting audio
  // alone still gives 'denied'.
  const Case kCases[] = {
      {"everything granted", kBoth, "\"granted\""},
      {"only audio granted", CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE,
       "\"denied\""},
      {"nothing granted", 0, "\"denied\""},
      {"handler declines", -1, "\"denied\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
    client->media_answer = c.answer;
    // The capture settings count from the next page on; the engine holds
    // capture requests of pages that are not on screen.
    CefRefPtr<CefBrowser> browser =
        CreateFeatureBrowser("", client, /*hidden=*/false);
    ASSERT_TRUE(browser);
    CefEnableMockCaptureDevicesForTesting(browser);
    browser->GetMainFrame()->LoadURL(server_.url("/"));
    ASSERT_TRUE(RunUntil([&] { return client->load_ends > 0; }));
    ASSERT_TRUE(EvaluateInMainFrame(browser, kAskForMedia));
    ASSERT_TRUE(WaitForScript(browser, "window.media !== 'pending'"));
    EXPECT_EQ(EvaluateInMainFrame(browser, "window.media"), c.outcome);
    ASSERT_EQ(client->media_requests.size(), 1u);
    // The handler is told of both devices whatever it goes on to answer, so the mask is the same
    // in every round.
    EXPECT_EQ(client->media_requests[0], kBoth);
    EXPECT_EQ(client->media_origins[0], "http://" + server_.host() + "/");
    EXPECT_TRUE(CloseFeatureBrowsers(client));
  }
}

TEST_F(BrowserFeatureTest, OfflineModeBlocksNetworkRequestsUntilLifted) {
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  CefRefPtr<CefBrowser> browser = Open(client);
  ASSERT_TRUE(browser);
  // Each run puts 'pending' back first, so the wait after going online cannot pass on the 'failed'
  // left by the offline run.
  const std::string fetch =
      "window.result = 'pending'; fetch('/data').then(r => r.text())"
      "  .then(t => window.result = t, () => window.result = 'failed'); 0";

  browser->GetHost()->SetOfflineMode(true);
  ASSERT_TRUE(EvaluateInMainFrame(browser, fetch));
  ASSERT_TRUE(WaitForScript(browser, "window.result !== 'pending'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "window.result"), "\"failed\"");

  // A navigation to the network fails as without a connection.
  browser->GetMainFrame()->LoadURL(server_.url("/"));
  ASSERT_TRUE(RunUntil([&] { return !client->load_errors.empty(); }));
  EXPECT_EQ(client->load_errors[0], ERR_INTERNET_DISCONNECTED);

  browser->GetHost()->SetOfflineMode(false);
  ASSERT_TRUE(EvaluateInMainFrame(browser, fetch));
  ASSERT_TRUE(WaitForScript(browser, "window.result !== 'pending'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "window.result"), "\"data\"");
  EXPECT_TRUE(CloseFeatureBrowsers(client));
}

TEST_F(BrowserFeatureTest, EveryMainFrameDocumentIsReported) {
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  CefRefPtr<CefBrowser> browser = Open(client);
  ASSERT_TRUE(browser);
  // Later checks compare against this count, since the first load need only have reported at least
  // one document.
  const int first = client->documents_available;
  EXPECT_GE(first, 1);
  browser->GetMainFrame()->LoadURL(server_.url("/data"));
  // Open already waited for the first load end, so waiting for one here would pass before /data
  // had loaded.
  ASSERT_TRUE(RunUntil([&] { return client->load_ends >= 2; }));
  EXPECT_EQ(client->documents_available, first + 1);
  // A sub-frame's document is no main-frame document.
  ASSERT_TRUE(EvaluateInMainFrame(
      browser,
      "document.body.appendChild(document.createElement('iframe')).src="
      "'/'; 0"));
  // A new iframe starts with an empty document. Waiting for the text 'page' ensures that '/' has
  // really loaded in it before the count is compared; otherwise an unchanged count would prove
  // nothing.
  ASSERT_TRUE(
      WaitForScript(browser,
                    "document.querySelector('iframe').contentDocument &&"
                    " document.querySelector('iframe').contentDocument.body &&"
                    " document.querySelector('iframe').contentDocument.body"
                    ".textContent === 'page'"));
  EXPECT_EQ(client->documents_available, first + 1);
  EXPECT_TRUE(CloseFeatureBrowsers(client));
}

}  // namespace
}  // namespace test_support
