// The running client when its page's renderer dies: the loading page, then
// the page it showed, again; after a burst of five deaths within ten
// seconds, the crash page, which stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "handler/client_handler.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"

namespace {

using test_support::ClientHarness;

class RenderCrashFlowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    harness_.server().Route("/room.html",
                            test_support::Html("<p id=room>room</p>"));
  }

  int RoomRequests() {
    int count = 0;
    for (const auto& request : harness_.server().requests())
      count += request.path == "/room.html" ? 1 : 0;
    return count;
  }

  // The room page is shown, fetched anew after the last termination.
  bool RoomShownAfterKill(const std::string& room) {
    return ClientHarness::MainPageLoaded() &&
           ClientHarness::MainFrameUrl() == room &&
           RoomRequests() > requests_at_kill_ &&
           harness_.PageAnswers("document.getElementById('room') !== null",
                                "true");
  }

  // The terminations are timed by the test's clock, a second apart, so
  // the burst does not depend on how fast the machine ends and restarts
  // web processes.
  void Kill() {
    CefRefPtr<CefBrowser> browser = ClientHarness::MainBrowser();
    auto* handler = dynamic_cast<client::ClientHandler*>(
        browser->GetHost()->GetClient().get());
    ASSERT_TRUE(handler);
    handler->SetCrashClockForTesting([this] {
      ++clock_readings_;
      return now_ms_;
    });
    requests_at_kill_ = RoomRequests();
    ++kills_;
    now_ms_ += 1000;
    CefTerminateWebProcessForTesting(browser);
  }

  ClientHarness harness_;
  int requests_at_kill_ = 0;
  int kills_ = 0;
  int64_t now_ms_ = 50000;
  int clock_readings_ = 0;
};

TEST_F(RenderCrashFlowTest, KilledRendererBringsThePageBackUntilABurst) {
  const std::string room = harness_.server().url("/room.html");
  harness_.Then(
      "the room page", [&] { return RoomShownAfterKill(room); },
      [&] { Kill(); });
  for (int restored = 1; restored <= 4; ++restored) {
    harness_.Then(
        "the room page again after termination " + std::to_string(restored),
        [&] { return RoomShownAfterKill(room); }, [&] { Kill(); });
  }
  std::string crash_url;
  int room_requests = 0;
  harness_.Then(
      "the crash page after the fifth termination",
      [] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == "http://tests/render_crash";
      },
      [&] {
        crash_url = ClientHarness::MainFrameUrl();
        room_requests = RoomRequests();
        ClientHarness::CloseAllWindows();
      });

  EXPECT_EQ(harness_.Run({harness_.SettingsSwitch(
                              {{"classroomHost", harness_.server().host()}}),
                          "--url=" + room}),
            0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_EQ(kills_, 5);
  EXPECT_EQ(clock_readings_, 5);
  EXPECT_EQ(crash_url, "http://tests/render_crash");
  // The first load and one per restoring termination.
  EXPECT_EQ(room_requests, 5);
  const std::string logs = ClientHarness::ReadLogs();
  EXPECT_NE(logs.find("Render process terminated with status:"
                      "PROCESS_WAS_KILLED"),
            std::string::npos);
  EXPECT_NE(logs.find("In 10 seconds crash 5 more times, ignore it"),
            std::string::npos);
}

}  // namespace
