// The running client when its page's renderer dies: the loading page, then
// the page it showed, again; after a burst of five deaths within ten
// seconds, the crash page, which stays, however often its renderer dies
// too, and whose retry brings the page back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "handler/client_handler.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"

namespace {

using test_support::ClientHarness;

constexpr char kCrashUrl[] = "http://tests/render_crash";

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

int OpenFileCount() {
  int count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    ++count;
  }
  return count;
}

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

  // The termination callback has run once per kill so far.
  int TerminationsHandled() {
    const std::string logs = ClientHarness::ReadLogs();
    return CountOf(logs, "[OnRenderProcessTerminated]") -
           CountOf(logs, "Render process terminated with status:") -
           CountOf(logs, "In 10 seconds crash 5 more times") -
           CountOf(logs, "terminations, crash page only");
  }

  // The crash page shows in a live web process after the last kill: a
  // script never asked before gets its answer there.
  bool CrashPageAliveAfterKill() {
    const std::string token = "alive-" + std::to_string(kills_);
    return TerminationsHandled() == kills_ && ClientHarness::MainPageLoaded() &&
           ClientHarness::MainFrameUrl() == kCrashUrl &&
           harness_.PageAnswers("'" + token + "'", "\"" + token + "\"");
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

namespace {

TEST_F(RenderCrashFlowTest, HundredKillsInARowLeaveAWorkingWindow) {
  constexpr int kKills = 100;
  const std::string room = harness_.server().url("/room.html");
  harness_.Then(
      "the room page", [&] { return RoomShownAfterKill(room); },
      [&] { Kill(); });
  for (int restored = 1; restored <= 4; ++restored) {
    harness_.Then(
        "the room page again after termination " + std::to_string(restored),
        [&] { return RoomShownAfterKill(room); }, [&] { Kill(); });
  }
  // What the browser side holds after the first few kills on the crash
  // page, and after the last: a leak per kill would show as growth.
  struct Held {
    int views = 0;
    int web_processes = 0;
    int files = 0;
  };
  Held early;
  Held late;
  auto held_now = [] {
    return Held{CefLiveWebViewCountForTesting(),
                static_cast<int>(CefGetWebProcessIdsForTesting().size()),
                OpenFileCount()};
  };
  for (int kill = 5; kill < kKills; ++kill) {
    harness_.Then(
        "the crash page in a live web process after termination " +
            std::to_string(kill),
        [&] { return CrashPageAliveAfterKill(); },
        [&, kill] {
          if (kill == 10)
            early = held_now();
          Kill();
        });
  }
  harness_.Then(
      "the crash page after termination 100",
      [&] { return CrashPageAliveAfterKill(); },
      [&] {
        late = held_now();
        requests_at_kill_ = RoomRequests();
      });
  harness_.Then("the user presses Retry", [&] {
    return harness_.PageAnswers(
        "document.getElementById('retry').click(), 'retried'", "\"retried\"");
  });
  harness_.Then(
      "the room page back after Retry",
      [&] { return RoomShownAfterKill(room); },
      [] { ClientHarness::CloseAllWindows(); });

  EXPECT_EQ(harness_.Run({harness_.SettingsSwitch(
                              {{"classroomHost", harness_.server().host()}}),
                          "--url=" + room}),
            0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_EQ(kills_, kKills);
  EXPECT_EQ(clock_readings_, kKills);
  EXPECT_EQ(TerminationsHandled(), kKills);
  const std::string logs = ClientHarness::ReadLogs();
  // Four restores before the burst; the policy records 21 terminations and
  // answers the rest with the crash page alone.
  EXPECT_EQ(CountOf(logs, "Render process terminated with status:"), 4);
  EXPECT_EQ(CountOf(logs, "terminations, crash page only"), kKills - 21);
  EXPECT_EQ(late.views, early.views);
  // One killed process may still be on its way out.
  EXPECT_LE(late.web_processes, early.web_processes + 1);
  // Descriptors come and go with the engine's work; a leak per kill would
  // add about ninety.
  EXPECT_LE(late.files, early.files + 10);
}

}  // namespace
