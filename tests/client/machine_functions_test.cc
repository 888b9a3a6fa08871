// The page's machine functions in the running client, from a trusted page,
// with stand-ins for the desktop: each answers with its exact reply and
// does its work (folders and files made, the file manager and the image
// viewer reached, an inhibitor held and released, the network checked,
// the audio capture switched, the cache marked for clearing). The eye-care
// tint, on a display with real gamma ramps, comes off again when the page
// asks and when the built client ends, by its own close paths or by a
// fatal signal, and the inhibitor goes with it.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context/main_context.h"
#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"
#include "tests/support/desktop_stand_ins.h"
#include "tests/support/dummy_x_server.h"
#include "tests/support/held_endpoint.h"
#include "tests/support/page_queries.h"
#include "tests/support/process_watch.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"
#include "tests/support/x_gamma.h"
#include "util/build_config.h"
#include "util/cache_folders.h"
#include "util/eye_care.h"
#include "util/keep_awake.h"

namespace {

namespace fs = std::filesystem;
using test_support::ClientHarness;
using test_support::JsString;

constexpr int kTimeoutMs = 60000;
constexpr char kOk[] = "{\"code\":0,\"data\":\"\"}";

std::string Base64(const std::string& bytes) {
  return CefBase64Encode(bytes.data(), bytes.size()).ToString();
}

std::string Request(const std::string& function, const std::string& params) {
  return "{\"funcName\":\"" + function + "\",\"params\":" + params + "}";
}

std::string Failure(const std::string& message) {
  return "{\"code\":-1,\"data\":" + JsString(message) + "}";
}

class MachineFunctionsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    ASSERT_TRUE(desktop_.valid());
    ASSERT_TRUE(test_support::DesktopStandIns::StartServices(
        services_, {"session-manager", "file-manager"}));
    server().Route("/machine.html",
                   test_support::Html(std::string("<!doctype html><meta "
                                                  "charset='utf-8'>") +
                                      test_support::kPageQueriesScript +
                                      "<p>machine</p>"));
    server().Route("/", test_support::FakeResponse{200, "ok"});
  }

  std::vector<std::string> Switches() {
    return {
        harness_.SettingsSwitch({{"classroomHost", server().host()},
                                 {"interactiveClassroomHost", server().host()},
                                 {"liveRoomHost", server().host()},
                                 {"imageHost", "http://" + server().host()}}),
        "--url=" + server().url("/machine.html")};
  }

  test_support::FakeHttpServer& server() { return harness_.server(); }

  bool PageReady() {
    return ClientHarness::MainPageLoaded() &&
           harness_.PageAnswers("typeof ask === 'function'", "true");
  }

  // The next line the stand-in services print is |line|.
  std::function<bool()> ServicesSay(std::string line) {
    return [this, line] {
      EXPECT_EQ(services_.ReadLine(kTimeoutMs), line);
      return true;
    };
  }

  std::function<bool()> Launched(std::string line) {
    return [this, line] {
      EXPECT_EQ(desktop_.launches().ReadLine(kTimeoutMs), line);
      return true;
    };
  }

  ClientHarness harness_;
  // The system's applications stay where they are: the client's engine
  // needs the system's data folders.
  test_support::DesktopStandIns desktop_{false};
  test_support::ChildProcess services_;
  test_support::PageQueries queries_{harness_};
};

TEST_F(MachineFunctionsTest, EachFunctionRepliesExactlyAndDoesItsWork) {
  const std::string home = test_support::TempHome::Get()->path();
  const std::string shots = home + "/Desktop/Zelvo笔记截图";
  const std::string folder = shots + "/课堂 $(one)";
  const std::string picture = folder + "/shot.png";
  const std::string text = folder + "/notes.txt";
  const std::string png = test_support::MakeSolidPng(3, 3);
  ASSERT_FALSE(png.empty());
  std::string closed;
  {
    test_support::FakeHttpServer gone;
    closed = gone.host();
  }
  client::MainContext* context = nullptr;
  harness_.Then("the page", [&] {
    context = client::MainContext::Get();
    return PageReady();
  });

  queries_.Expect(Request("GetFileSaveDirectory", "{}"),
                  "{\"code\":0,\"data\":{\"fileDir\":" + JsString(shots) + "}}",
                  [&] { return fs::is_directory(shots); });
  queries_.Expect(
      Request("CreateFolder", "{\"path\":" + JsString(folder) + "}"), kOk,
      [&] { return fs::is_directory(folder); });
  queries_.Expect(
      Request("CreateFolder", "{\"path\":" + JsString(folder) + "}"), kOk, [] {
        return ClientHarness::ReadLogs().find("Folder already exists") !=
               std::string::npos;
      });
  queries_.Expect(Request("CreateFolder", "{}"), Failure("Path is empty"));
  queries_.Expect(Request("DecodeBase64AndSave",
                          "{\"base64\":\"" + Base64(png) +
                              "\",\"filePath\":" + JsString(picture) + "}"),
                  kOk, [&] { return test_support::ReadFile(picture) == png; });
  queries_.Expect(Request("DecodeBase64AndSave",
                          "{\"base64\":\"" + Base64("notes") +
                              "\",\"filePath\":" + JsString(text) + "}"),
                  kOk);
  queries_.Expect(
      Request("DecodeBase64AndSave",
              "{\"base64\":\"%%%\",\"filePath\":" + JsString(picture) + "}"),
      Failure("CefBase64Decode failed"),
      [&] { return test_support::ReadFile(picture) == png; });
  queries_.Expect(Request("DecodeBase64AndSave", "{}"),
                  Failure("params are wrong"));

  char* uri = g_filename_to_uri(picture.c_str(), nullptr, nullptr);
  const std::string picture_uri = uri;
  g_free(uri);
  queries_.Expect(
      Request("PopupFileFolder", "{\"path\":" + JsString(picture) + "}"), kOk,
      ServicesSay("FileManager1.ShowItems startup= uris=" + picture_uri));
  queries_.Expect(
      Request("PopupFileFolder", "{\"path\":" + JsString(folder + "/no") + "}"),
      Failure("Path not found"));
  queries_.Expect(
      Request("OpenImageFile", "{\"filePath\":" + JsString(picture) + "}"), kOk,
      Launched("viewer|" + picture));
  queries_.Expect(
      Request("OpenImageFile", "{\"filePath\":" + JsString(text) + "}"),
      Failure("Open image file failed"));

  queries_.Expect(Request("DisableSleep", "{\"enable\":true}"), kOk,
                  ServicesSay(std::string("SessionManager.Inhibit app=") +
                              build_config::kApplicationId +
                              " xid=0 flags=12 cookie=1 reason=" +
                              tavri_util::kKeepAwakeReason));
  queries_.Expect(Request("DisableSleep", "{\"enable\":false}"), kOk,
                  ServicesSay("SessionManager.Uninhibit cookie=1"));
  // Nothing held: nothing to release, and the services hear nothing.
  queries_.Expect(Request("DisableSleep", "{\"enable\":false}"), kOk, [] {
    return ClientHarness::ReadLogs().find("DisableSleep:1") !=
           std::string::npos;
  });

  const std::string hosts = "{\"" + server().host() + "\":true},{\"" +
                            server().host() + "\":true},{\"http://" +
                            server().host() + "\":true}";
  queries_.Expect(
      Request("CheckDNS", "{}"),
      "{\"code\":0,\"data\":{\"domainDnsResult\":[" + hosts + "]}}");
  queries_.Expect(
      Request("CheckDNS", "{\"domainList\":[" + JsString(closed) + "]}"),
      "{\"code\":2,\"data\":{\"domainDnsResult\":[" + hosts + ",{\"" + closed +
          "\":false}]}}");
  queries_.Expect(Request("FixDnsServer", "{}"),
                  "{\"code\":0,\"data\":{\"adapters\":[]}}");
  queries_.Expect(Request("ResetScreenCaptureAuth", "{}"), kOk);
  queries_.Expect(Request("GetNvidiaInfo", "{}"),
                  Failure("GetNvidiaInfo failed"));
  queries_.Expect(Request("StartDownloadRVCRes", "{}"), kOk);
  queries_.Expect(Request("StopDownloadRVCRes", "{}"), kOk);
  // Xvfb keeps no gamma: the reply is all there is to see here.
  queries_.Expect(Request("OpenEyeCareModel", "{}"), kOk);
  queries_.Expect(Request("CloseEyeCareModel", "{}"), kOk);

  // The capture switch answers nothing; the main context shows it.
  harness_.Then(
      "capture another type", [] { return true; },
      [&] {
        queries_.Send("capture3",
                      Request("StartCaptureProcessAudio", "{\"type\":3}"));
        queries_.Send("capture4",
                      Request("StartCaptureProcessAudio", "{\"type\":4}"));
      });
  harness_.Then("capturing the client's audio", [&] {
    return context->CaptureAudio() &&
           ClientHarness::ReadLogs().find("type:3") != std::string::npos;
  });
  harness_.Then(
      "stop capturing", [] { return true; },
      [&] { queries_.Send("stop", Request("StopCaptureProcessAudio", "{}")); });
  harness_.Then("not capturing", [&] { return !context->CaptureAudio(); });
  harness_.Then("no reply to the capture switch", [&] {
    return !queries_.Has("capture3") && !queries_.Has("capture4") &&
           !queries_.Has("stop");
  });
  // Marks the cache and closes the window: the run ends.
  harness_.Then(
      "clear the cache", [] { return true; },
      [&] { queries_.Send("clear", Request("ClearCache", "{}")); });

  EXPECT_EQ(harness_.Run(Switches()), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_TRUE(fs::is_regular_file(client::GetCacheClearMarkerPath()));
  EXPECT_EQ(fs::file_size(client::GetCacheClearMarkerPath()), 0u);
}

// The built client on Xorg with the dummy driver: the page tints the
// screen, takes the tint off, tints it again and keeps the session awake;
// then the client ends, by the page's "Shutdown", by closing its window
// (the cache clearing does), or by dying of SIGSEGV. Each time the screen's
// own ramps come back and the inhibitor is gone. "Shutdown" takes the tint
// off itself (it prints "error:0"); the window's close and the crash leave
// it to the display helper, which puts the ramps back when the client is
// gone.
TEST_F(MachineFunctionsTest, TheTintGoesWhicheverWayTheClientEnds) {
  test_support::DummyXServer screen;
  if (!screen.Start())
    GTEST_SKIP() << screen.error();
  // The client started below, and the test's own look at the screen.
  screen.Export();
  std::optional<CefGammaRamps> curved =
      test_support::CurvedRamps(screen.display(), 0.9, 1.1, 1.2);
  ASSERT_TRUE(curved);
  ASSERT_TRUE(test_support::WritePrimaryGamma(screen.display(), *curved));
  const std::optional<CefGammaRamps> original =
      test_support::ReadPrimaryGamma(screen.display());
  ASSERT_TRUE(original);
  auto tinted = [&] {
    std::optional<CefGammaRamps> now =
        test_support::ReadPrimaryGamma(screen.display());
    return now && now->red == tavri_util::EyeCare::ToLevels(
                                  tavri_util::EyeCare::RedTable(), now->size());
  };

  // Each step's report is held until the test has looked at the screen.
  server().Route(
      "/tint.html",
      test_support::Html(
          "<script>function q(f, p) { return new Promise(r => cefQuery({"
          "request: JSON.stringify({funcName: f, params: p || {}}),"
          "onSuccess: r, onFailure: (c, m) => r('failure ' + m)})); }"
          "const end = new URLSearchParams(location.search).get('end');"
          "addEventListener('load', async () => {"
          "  const tint = await q('OpenEyeCareModel');"
          "  const awake = await q('DisableSleep', {enable: true});"
          "  await fetch('/tinted?replies=' + encodeURIComponent(tint + "
          "awake));"
          "  await q('CloseEyeCareModel');"
          "  await fetch('/untinted');"
          "  await q('OpenEyeCareModel');"
          "  await fetch('/tinted-again');"
          "  if (end !== 'crash') q(end);"
          "});</script>"));

  const struct {
    const char* end;
    // 0: the client ends by itself, with status 0.
    int signal_number;
    // "error:0" lines: CloseEyeCareModel's, and the ending's own.
    size_t restores;
  } cases[] = {
      {"Shutdown", 0, 2},
      {"ClearCache", 0, 1},
      {"crash", SIGSEGV, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    auto first = std::make_shared<test_support::HeldEndpoint>();
    auto untinted = std::make_shared<test_support::HeldEndpoint>();
    auto again = std::make_shared<test_support::HeldEndpoint>();
    for (const auto& [path, endpoint] :
         {std::pair{"/tinted", first}, std::pair{"/untinted", untinted},
          std::pair{"/tinted-again", again}}) {
      server().Route(path,
                     [held = endpoint](const test_support::RecordedRequest&) {
                       return held->Answer();
                     });
    }
    test_support::TempDir output_dir;
    const std::string output = output_dir.path() + "/client.log";
    test_support::ChildProcess client;
    ASSERT_TRUE(client.Start(
        {SOLVENDA_CLIENT_PATH,
         harness_.SettingsSwitch({{"classroomHost", server().host()}}),
         "--url=" + server().url("/tint.html?end=" + std::string(c.end))},
        output));

    ASSERT_TRUE(first->WaitForArrival()) << test_support::ReadFile(output);
    EXPECT_TRUE(tinted());
    std::optional<std::string> inhibit = services_.ReadLine(kTimeoutMs);
    ASSERT_TRUE(inhibit);
    EXPECT_TRUE(inhibit->starts_with("SessionManager.Inhibit ")) << *inhibit;
    first->Release();
    ASSERT_TRUE(untinted->WaitForArrival()) << test_support::ReadFile(output);
    EXPECT_EQ(test_support::ReadPrimaryGamma(screen.display()), original);
    untinted->Release();
    ASSERT_TRUE(again->WaitForArrival()) << test_support::ReadFile(output);
    EXPECT_TRUE(tinted());

    std::vector<pid_t> helpers =
        test_support::ChildrenNamed(client.pid(), "solvenda-display-gamma");
    ASSERT_EQ(helpers.size(), 1u);
    test_support::ProcessWatch helper(helpers[0]);
    ASSERT_TRUE(helper.valid());
    if (c.signal_number)
      kill(client.pid(), c.signal_number);
    again->Release();
    const int status = ClientHarness::WaitForExit(client, kTimeoutMs);
    if (c.signal_number) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal_number);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_TRUE(helper.WaitForEnd(kTimeoutMs));
    EXPECT_EQ(test_support::ReadPrimaryGamma(screen.display()), original);
    std::optional<std::string> gone = services_.ReadLine(kTimeoutMs);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->starts_with("SessionManager.Gone ")) << *gone;

    const std::string printed = test_support::ReadFile(output);
    size_t restores = 0;
    for (size_t at = printed.find("error:0\n"); at != std::string::npos;
         at = printed.find("error:0\n", at + 1)) {
      ++restores;
    }
    EXPECT_EQ(restores, c.restores) << printed;
    for (const auto& request : server().requests()) {
      if (request.path == "/tinted") {
        EXPECT_EQ(request.query, std::string("replies=") + kOk + kOk);
      }
    }
  }
}

}  // namespace
