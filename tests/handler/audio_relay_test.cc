// The audio a client window's page plays goes back to that page while the
// main context captures audio: each packet becomes an "OnWbAudioData"
// message of left then right samples, which the page receives as a
// 'wbaudiodata' event with two Float32Arrays; with capture off nothing is
// sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_context_impl.h"
#include "app/main_message_loop_std.h"
#include "handler/audio_data_relay.h"
#include "handler/client_handler_std.h"
#include "include/cef_command_line.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/sound_address.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_home.h"

namespace client {
namespace {

using test_support::EvaluateInMainFrame;
using test_support::Html;
using test_support::RunUntil;
using test_support::SoundServer;
using test_support::WaitForScript;

// Records what arrives; a click plays a 440 Hz sine at half scale (the
// engine keeps an AudioContext silent without a user gesture).
constexpr char kPage[] = R"(<!doctype html><title>room</title><script>
window.plays = 0;
window.got = {events: [], bad: 0, sizes: {}, left: [], right: []};
addEventListener('wbaudiodata', (e) => {
  const d = e.detail;
  got.events.push(d);
  if (!(d.left instanceof Float32Array) || !(d.right instanceof Float32Array) ||
      d.left.length !== d.right.length || d.sampleRate !== 48000) {
    ++got.bad;
  }
  got.sizes[d.left.length] = (got.sizes[d.left.length] || 0) + 1;
  if (got.left.length < 48000) {
    got.left.push(...d.left);
    got.right.push(...d.right);
  }
  if (got.events.length > 64) got.events.shift();
});
function risingCrossingsPerSecond(s) {
  let c = 0;
  for (let i = 1; i < s.length; ++i) if (s[i - 1] < 0 && s[i] >= 0) ++c;
  return c * 48000 / s.length;
}
function peak(s) { return s.reduce((m, v) => Math.max(m, Math.abs(v)), 0); }
document.addEventListener('click', () => {
  ++plays;
  window.ctx = new AudioContext({sampleRate: 48000});
  const tone = ctx.createOscillator();
  tone.frequency.value = 440;
  const gain = ctx.createGain();
  gain.gain.value = 0.5;
  tone.connect(gain).connect(ctx.destination);
  tone.start();
});
</script>)";

[[maybe_unused]] testing::Environment* const kSoundAddress =
    testing::AddGlobalTestEnvironment(new test_support::SoundAddress());

// The window's handler, counting the packets the platform hands it.
class CountingHandler : public ClientHandlerStd {
 public:
  CountingHandler(Delegate* delegate, const std::string& url)
      : ClientHandlerStd(delegate, false, url) {}

  void OnAudioStreamPacket(CefRefPtr<CefBrowser> browser,
                           const float** data,
                           int frames,
                           int64_t pts) override {
    ++packets;
    ClientHandlerStd::OnAudioStreamPacket(browser, data, frames, pts);
  }

  std::atomic<int> packets{0};
};

// Planar stereo samples that float and double hold exactly.
struct Packet {
  explicit Packet(int frames, float left_step, float right_step)
      : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {
    for (int i = 0; i < frames; ++i) {
      left[static_cast<size_t>(i)] = static_cast<float>(i) * left_step;
      right[static_cast<size_t>(i)] = static_cast<float>(i) * right_step;
    }
  }
  const float** data() {
    planes[0] = left.data();
    planes[1] = right.data();
    return planes;
  }
  std::vector<float> left;
  std::vector<float> right;
  const float* planes[2] = {nullptr, nullptr};
};

TEST(AudioDataRelayTest, PacketBecomesLeftThenRightSamples) {
  Packet packet(480, 1.0f / 512, -1.0f / 256);
  CefRefPtr<CefProcessMessage> message =
      AudioDataRelay::BuildMessage(packet.data(), 480);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->GetName().ToString(), "OnWbAudioData");
  // Nothing but the shared memory.
  EXPECT_FALSE(message->GetArgumentList());
  CefRefPtr<CefSharedMemoryRegion> region = message->GetSharedMemoryRegion();
  ASSERT_TRUE(region);
  ASSERT_EQ(region->Size(), 3840u);
  std::vector<float> payload(960);
  std::memcpy(payload.data(), region->Memory(), 3840);
  EXPECT_EQ(std::vector<float>(payload.begin(), payload.begin() + 480),
            packet.left);
  EXPECT_EQ(std::vector<float>(payload.begin() + 480, payload.end()),
            packet.right);
}

TEST(AudioDataRelayTest, NothingToSendGivesNoMessage) {
  Packet packet(4, 1.0f, 1.0f);
  const float* only_left[2] = {packet.left.data(), nullptr};
  const struct {
    const char* name;
    const float** data;
    int frames;
  } cases[] = {
      {"no frames", packet.data(), 0},
      {"negative frames", packet.data(), -4},
      {"no data", nullptr, 4},
      {"one channel missing", only_left, 4},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(AudioDataRelay::BuildMessage(c.data, c.frames)) << c.name;
  }
}

class AudioRelayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    context_ = std::make_unique<MainContextImpl>(
        CefCommandLine::CreateCommandLine(), true, true);
    server_.Route("/room", Html(kPage));
    handler_ = new CountingHandler(&delegate_, server_.url("/room"));
  }

  void TearDown() override {
    context_->SetCaptureAudio(false);
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
  }

  // The page in a shown window (clicks need a realized view).
  bool OpenRoom() {
    browser_ = test_support::CreateTestBrowser(server_.url("/room"), handler_,
                                               /*hidden=*/false);
    return browser_ && WaitForScript(browser_,
                                     "document.readyState == "
                                     "'complete' && window.got");
  }

  // Clicks the page until it has started playing; the view may take a
  // moment to map after the page painted.
  bool ClickToPlay() {
    return RunUntil([&] {
      CefSendMouseClickForTesting(browser_, 20, 20, 1);
      RunUntil([] { return false; }, 100);
      return EvaluateInMainFrame(browser_, "plays > 0") == "true";
    });
  }

  std::string Page(const std::string& script) {
    return EvaluateInMainFrame(browser_, script).value_or("error");
  }

  MainMessageLoopStd main_loop_;
  std::unique_ptr<MainContextImpl> context_;
  test_support::FakeHttpServer server_;
  // Hands |packet| to the handler the way the platform does: on an audio
  // thread, never on the UI thread.
  void DeliverPacket(Packet& packet, int frames, int64_t pts) {
    std::thread audio([&] {
      handler_->OnAudioStreamPacket(browser_, packet.data(), frames, pts);
    });
    audio.join();
  }

  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<CountingHandler> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(AudioRelayTest, AsksForStereoAt48000HzIn1024FramePackets) {
  CefAudioParameters params;
  params.channel_layout = CEF_CHANNEL_LAYOUT_MONO;
  params.sample_rate = 44100;
  params.frames_per_buffer = 256;
  EXPECT_TRUE(handler_->GetAudioParameters(nullptr, params));
  EXPECT_EQ(params.channel_layout, CEF_CHANNEL_LAYOUT_STEREO);
  EXPECT_EQ(params.sample_rate, 48000);
  EXPECT_EQ(params.frames_per_buffer, 1024);
}

TEST_F(AudioRelayTest, PacketsReachThePageOnlyWhileCapturing) {
  ASSERT_TRUE(OpenRoom());
  Packet silent(480, 1.0f, 1.0f);
  Packet first(480, 1.0f / 512, -1.0f / 256);
  Packet second(256, -1.0f / 1024, 1.0f / 128);

  // Off at start: dropped. Messages keep their order, so once the next
  // packet has arrived a sent one would have arrived before it.
  DeliverPacket(silent, 480, 0);
  context_->SetCaptureAudio(true);
  DeliverPacket(first, 480, 10);
  ASSERT_TRUE(WaitForScript(browser_, "got.events.length == 1"));
  context_->SetCaptureAudio(false);
  DeliverPacket(silent, 480, 20);
  context_->SetCaptureAudio(true);
  DeliverPacket(second, 256, 30);
  ASSERT_TRUE(WaitForScript(browser_, "got.events.length == 2"));

  EXPECT_EQ(Page("got.bad"), "0");
  EXPECT_EQ(Page("got.events.map(d => d.left.length).join()"), "\"480,256\"");
  EXPECT_EQ(Page("got.events[0].left.every((v, i) => v === i / 512) && "
                 "got.events[0].right.every((v, i) => v === -i / 256)"),
            "true");
  EXPECT_EQ(Page("got.events[1].left.every((v, i) => v === -i / 1024) && "
                 "got.events[1].right.every((v, i) => v === i / 128)"),
            "true");
}

// Without the sandbox (root) the web process's own pid names its playback
// at the server; a sandboxed one cannot be told apart.
TEST_F(AudioRelayTest, PlayedToneComesBackToThePageWhileCapturing) {
  if (getuid() != 0)
    GTEST_SKIP() << "a sandboxed web process's playback cannot be told apart";
  ASSERT_TRUE(SoundServer::Installed())
      << "pulseaudio is missing (scripts/install_deps.sh installs it)";
  SoundServer sound(test_support::SoundAddress::SocketPath());
  ASSERT_TRUE(sound.Start()) << sound.log();
  ASSERT_TRUE(OpenRoom());
  ASSERT_TRUE(ClickToPlay());

  // Captured but not relayed while the flag is off.
  ASSERT_TRUE(RunUntil([&] { return handler_->packets >= 20; })) << sound.log();
  EXPECT_EQ(Page("got.events.length"), "0");

  context_->SetCaptureAudio(true);
  const int before = handler_->packets;
  ASSERT_TRUE(WaitForScript(browser_, "got.left.length >= 24576"));
  EXPECT_GT(handler_->packets - before, 0);
  EXPECT_EQ(Page("got.bad"), "0");
  // Whole packets while the tone plays.
  EXPECT_EQ(Page("Object.keys(got.sizes).join()"), "\"1024\"");
  EXPECT_EQ(Page("peak(got.left) > 0.2 && peak(got.right) > 0.2"), "true");
  EXPECT_EQ(Page("Math.abs(risingCrossingsPerSecond(got.left) - 440) < 20 && "
                 "Math.abs(risingCrossingsPerSecond(got.right) - 440) < 20"),
            "true")
      << Page("risingCrossingsPerSecond(got.left)");
}

}  // namespace
}  // namespace client
