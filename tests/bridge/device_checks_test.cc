// Device checks through the bridge, from a trusted page, against a private
// sound server: microphones and speakers push the code of what they find
// (a microphone hearing a tone works, one hearing silence does not, none at
// all is no device), the machine's missing camera is no device, a
// cancelled check pushes nothing, and a later check's result goes to the
// frame that asked last.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_parser.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/sound_address.h"
#include "tests/support/sound_server.h"
#include "tests/support/tone_player.h"

namespace test_support {
namespace {

[[maybe_unused]] testing::Environment* const kSoundAddress =
    testing::AddGlobalTestEnvironment(new SoundAddress());

constexpr char kOk[] = "{\"code\":0,\"data\":\"\"}";
constexpr char kPushes[] =
    "<script>window.pushes = [];"
    "window.onCefCallback = p => pushes.push(p);</script>";

std::string Sink(const std::string& name) {
  return "module-null-sink sink_name=" + name +
         " rate=48000 channels=2 sink_properties=device.description=" + name;
}

// A microphone fed by the monitor of |sink|.
std::string Microphone(const std::string& name, const std::string& sink) {
  return "module-remap-source source_name=" + name + " master=" + sink +
         ".monitor source_properties=device.description=" + name;
}

std::string Request(const std::string& function) {
  return "'{\"funcName\":\"" + function + "\"}'";
}

bool MachineHasCamera() {
  struct stat info = {};
  return stat("/dev/video0", &info) == 0;
}

class DeviceChecksTest : public BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    ASSERT_TRUE(SoundServer::Installed())
        << "pulseaudio is missing (scripts/install_deps.sh installs it)";
    const std::string page = std::string(kAskScript) + kPushes;
    server_.Route("/page.html",
                  Html(page + "<iframe src='/inner.html'></iframe>"));
    server_.Route("/inner.html", Html(page));
  }

  bool OpenPage() {
    return Open(server_.url("/page.html")) &&
           WaitForScript(browser_, "frames[0] && frames[0].ask && true");
  }

  // Starts a sound server with |modules|, playing |amplitude| into the
  // sink "Speakers" when it is set.
  void StartSound(std::vector<std::string> modules,
                  std::optional<double> amplitude) {
    sound_ = std::make_unique<SoundServer>(SoundAddress::SocketPath(),
                                           std::move(modules));
    ASSERT_TRUE(sound_->Start()) << sound_->log();
    if (amplitude) {
      player_ = std::make_unique<TonePlayer>();
      ASSERT_TRUE(player_->Start(SoundAddress::SocketPath(), "Speakers", 440,
                                 *amplitude));
    }
  }

  // The params of the |index|th push named |name| into |window| ("window"
  // or "frames[0]"), once it has come, as JSON text.
  std::optional<std::string> PushedParams(const std::string& name,
                                          const std::string& window = "window",
                                          int index = 0) {
    const std::string found =
        window + ".pushes.filter(p => p.funcName == '" + name + "')";
    if (!WaitForScript(browser_, found + ".length > " + std::to_string(index),
                       60000)) {
      return std::nullopt;
    }
    std::optional<std::string> json =
        EvaluateInMainFrame(browser_, "JSON.stringify(" + found + "[" +
                                          std::to_string(index) + "].params)");
    CefRefPtr<CefValue> text =
        json ? CefParseJSON(*json, JSON_PARSER_RFC) : nullptr;
    if (!text)
      return std::nullopt;
    return text->GetString().ToString();
  }

  int PushCount(const std::string& window = "window") {
    std::optional<std::string> count =
        EvaluateInMainFrame(browser_, window + ".pushes.length");
    return count ? std::stoi(*count) : -1;
  }

  std::unique_ptr<SoundServer> sound_;
  std::unique_ptr<TonePlayer> player_;
};

TEST_F(DeviceChecksTest, MicrophonesAndSpeakersPushWhatTheyFind) {
  struct Case {
    const char* name;
    std::vector<std::string> modules;
    std::optional<double> amplitude;
    std::string microphones;
    std::string speakers;
  };
  const Case cases[] = {
      {"a microphone hearing a tone",
       {Sink("Speakers"), Microphone("Mic", "Speakers")},
       0.5,
       R"({"code":0,"data":{"devList":[{"Mic":true}]}})",
       R"({"code":0,"data":{"devList":[{"Speakers":true}]}})"},
      {"a microphone hearing silence",
       {Sink("Speakers"), Microphone("Mic", "Speakers")},
       0.0,
       R"({"code":2,"data":{"devList":[{"Mic":false}]}})",
       R"({"code":0,"data":{"devList":[{"Speakers":true}]}})"},
      {"no microphone, no speaker",
       {},
       std::nullopt,
       R"({"code":1,"data":{"devList":[]}})",
       R"({"code":1,"data":{"devList":[]}})"},
  };
  ASSERT_TRUE(OpenPage());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    player_.reset();
    sound_.reset();
    StartSound(c.modules, c.amplitude);
    EXPECT_EQ(Ask(Request("CheckMic")), kOk);
    EXPECT_EQ(Ask(Request("CheckSpeaker")), kOk);
    const int index = static_cast<int>(i);
    EXPECT_EQ(PushedParams("onCheckMicResult", "window", index), c.microphones);
    EXPECT_EQ(PushedParams("onCheckSpeakerResult", "window", index),
              c.speakers);
  }
}

TEST_F(DeviceChecksTest, NoCameraIsNoDevice) {
  if (MachineHasCamera())
    GTEST_SKIP() << "this machine has a camera";
  ASSERT_TRUE(OpenPage());
  EXPECT_EQ(Ask(Request("CheckCamera")), kOk);
  EXPECT_EQ(PushedParams("onCheckCameraResult"),
            R"({"code":1,"data":{"devList":[]}})");
}

TEST_F(DeviceChecksTest, ACancelledCheckPushesNothing) {
  // A silent microphone keeps its check running for its whole window.
  StartSound({Sink("Speakers"), Microphone("Mic", "Speakers")}, 0.0);
  ASSERT_TRUE(OpenPage());
  EXPECT_EQ(Ask(Request("CheckMic")), kOk);
  ASSERT_TRUE(RunUntil([&] { return sound_->RecordingStreams() > 0; }));
  EXPECT_EQ(Ask(Request("CancelCheck")), kOk);
  EXPECT_EQ(Ask(Request("CheckSpeaker")), kOk);
  // Checks report in order: with the speaker's result in, the cancelled
  // microphone check would have pushed already.
  ASSERT_TRUE(PushedParams("onCheckSpeakerResult"));
  EXPECT_EQ(EvaluateInMainFrame(browser_,
                                "JSON.stringify(pushes.map(p => p.funcName))"),
            "\"[\\\"onCheckSpeakerResult\\\"]\"");
}

TEST_F(DeviceChecksTest, TheResultGoesToTheFrameThatAskedLast) {
  StartSound({Sink("Speakers")}, std::nullopt);
  ASSERT_TRUE(OpenPage());
  EXPECT_EQ(Ask(Request("CheckSpeaker")), kOk);
  ASSERT_TRUE(PushedParams("onCheckSpeakerResult"));
  // The inner frame asks now: its result is its own.
  ASSERT_TRUE(EvaluateInMainFrame(
      browser_, "frames[0].ask('inner', " + Request("CheckSpeaker") + ")"));
  ASSERT_TRUE(WaitForScript(browser_, "frames[0].replies.inner.length == 1"));
  EXPECT_EQ(PushedParams("onCheckSpeakerResult", "frames[0]"),
            R"({"code":0,"data":{"devList":[{"Speakers":true}]}})");
  EXPECT_EQ(PushCount("window"), 1);
}

}  // namespace
}  // namespace test_support
