// Audio a page plays reaches the client's audio handler: a stream per
// stretch of playback (started, planar packets, stopped), recorded from the
// sound server off the UI thread; without a server, or with a format that
// cannot be captured, the handler hears an error instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_audio_handler.h"
#include "include/cef_browser.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sound_address.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_home.h"

namespace {

using test_support::Html;
using test_support::SoundServer;
using test_support::TestClient;

// A 440 Hz sine at half scale, started by a click: without a user gesture
// the engine's default autoplay policy keeps an AudioContext silent.
constexpr char kTonePage[] = R"(<!doctype html><title>tone</title><script>
window.plays = 0;
function play() {
  ++plays;
  window.ctx = new AudioContext({sampleRate: 48000});
  const tone = ctx.createOscillator();
  tone.frequency.value = 440;
  const gain = ctx.createGain();
  gain.gain.value = 0.5;
  tone.connect(gain).connect(ctx.destination);
  tone.start();
  return true;
}
document.addEventListener('click', play);
</script>)";

[[maybe_unused]] testing::Environment* const kSoundAddress =
    testing::AddGlobalTestEnvironment(new test_support::SoundAddress());

struct Stream {
  std::optional<CefAudioParameters> params;
  int channels = 0;
  // Left and right samples of every packet, in order.
  std::vector<float> left;
  std::vector<float> right;
  std::vector<int> packet_frames;
  std::vector<int64_t> packet_pts;
  bool stopped = false;
  bool browser_valid_at_stop = false;
  std::optional<std::string> error;
  // Whether any stream callback ran on the UI (main) thread.
  bool on_ui_thread = false;
  // A callback came after the stream had ended.
  bool after_end = false;
};

// Records the streams it gets; read by the test on the UI thread while
// callbacks arrive on the audio thread.
class AudioRecorder : public CefAudioHandler {
 public:
  std::function<bool(CefAudioParameters&)> choose_parameters;

  int parameter_questions() const {
    std::lock_guard<std::mutex> hold(lock_);
    return questions_;
  }
  std::vector<Stream> streams() const {
    std::lock_guard<std::mutex> hold(lock_);
    return streams_;
  }
  size_t packets_of_last_stream() const {
    std::lock_guard<std::mutex> hold(lock_);
    return streams_.empty() ? 0 : streams_.back().packet_frames.size();
  }
  bool last_stream_ended() const {
    std::lock_guard<std::mutex> hold(lock_);
    return !streams_.empty() &&
           (streams_.back().stopped || streams_.back().error);
  }

  bool GetAudioParameters(CefRefPtr<CefBrowser>,
                          CefAudioParameters& params) override {
    std::lock_guard<std::mutex> hold(lock_);
    ++questions_;
    const bool wanted = !choose_parameters || choose_parameters(params);
    if (wanted)
      streams_.emplace_back();
    return wanted;
  }
  void OnAudioStreamStarted(CefRefPtr<CefBrowser>,
                            const CefAudioParameters& params,
                            int channels) override {
    std::lock_guard<std::mutex> hold(lock_);
    Stream& stream = Current();
    stream.params = params;
    stream.channels = channels;
  }
  void OnAudioStreamPacket(CefRefPtr<CefBrowser>,
                           const float** data,
                           int frames,
                           int64_t pts) override {
    std::lock_guard<std::mutex> hold(lock_);
    Stream& stream = Current();
    stream.left.insert(stream.left.end(), data[0], data[0] + frames);
    stream.right.insert(stream.right.end(), data[1], data[1] + frames);
    stream.packet_frames.push_back(frames);
    stream.packet_pts.push_back(pts);
  }
  void OnAudioStreamStopped(CefRefPtr<CefBrowser> browser) override {
    const bool valid = browser->IsValid();
    std::lock_guard<std::mutex> hold(lock_);
    Stream& stream = Current();
    stream.stopped = true;
    stream.browser_valid_at_stop = valid;
  }
  void OnAudioStreamError(CefRefPtr<CefBrowser>,
                          const CefString& message) override {
    std::lock_guard<std::mutex> hold(lock_);
    Current().error = message.ToString();
  }

 private:
  // The stream of the call being made, with notes on how it was called.
  // Called with |lock_| held.
  Stream& Current() {
    Stream& stream = streams_.back();
    if (getpid() == gettid())
      stream.on_ui_thread = true;
    if (stream.stopped || stream.error)
      stream.after_end = true;

    return stream;
  }

  mutable std::mutex lock_;
  int questions_ = 0;
  std::vector<Stream> streams_;

  IMPLEMENT_REFCOUNTING(AudioRecorder);
};

// Rising zero crossings per second of |samples| at |rate|, over the part
// that sounds (playback starts and ends with some silence).
double FrequencyOf(const std::vector<float>& samples, int rate) {
  auto loud = [](float s) { return std::fabs(s) > 0.1f; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
  if (first == samples.end())
    return 0;
  const size_t begin = static_cast<size_t>(first - samples.begin());
  const size_t end =
      samples.size() - static_cast<size_t>(last - samples.rbegin());
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
      ++crossings;
  }
  return crossings * static_cast<double>(rate) /
         static_cast<double>(end - begin);
}

double PeakOf(const std::vector<float>& samples) {
  double peak = 0;
  for (float s : samples)
    peak = std::max(peak, std::fabs(static_cast<double>(s)));
  return peak;
}

// Clicks the page until it started playing for the |plays|th time; the
// view may take a moment to map after the page painted.
bool ClickToPlay(CefRefPtr<CefBrowser> browser, int plays) {
  const std::string played = "plays == " + std::to_string(plays);
  return test_support::RunUntil([&] {
    CefSendMouseClickForTesting(browser, 20, 20, 1);
    test_support::RunUntil([] { return false; }, 100);
    return test_support::EvaluateInMainFrame(browser, played) == "true";
  });
}

// Opens the tone page in a shown window (clicks need a realized view) and
// clicks it.
CefRefPtr<CefBrowser> OpenAndPlay(const std::string& url,
                                  CefRefPtr<TestClient> client) {
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(url, client, /*hidden=*/false);
  if (!browser || !test_support::WaitForScript(
                      browser, "document.readyState == 'complete'")) {
    return nullptr;
  }
  return ClickToPlay(browser, 1) ? browser : nullptr;
}

// Without the sandbox (root) the web process's own pid names its playback
// at the server; a sandboxed one reports a pid of its own namespace, which a
// plain PulseAudio server cannot map back.
bool WebProcessVisible() {
  return getuid() == 0;
}

void CheckTone(const Stream& stream) {
  ASSERT_TRUE(stream.params);
  EXPECT_EQ(stream.params->channel_layout, CEF_CHANNEL_LAYOUT_STEREO);
  EXPECT_EQ(stream.params->sample_rate, 48000);
  EXPECT_EQ(stream.params->frames_per_buffer, 1024);
  EXPECT_EQ(stream.channels, 2);
  EXPECT_TRUE(stream.stopped);
  EXPECT_FALSE(stream.error) << *stream.error;
  EXPECT_FALSE(stream.on_ui_thread);
  EXPECT_FALSE(stream.after_end);

  // Full packets but perhaps the last; pts follows the frames exactly.
  int64_t frames = 0;
  for (size_t i = 0; i < stream.packet_frames.size(); ++i) {
    if (i + 1 < stream.packet_frames.size()) {
      EXPECT_EQ(stream.packet_frames[i], 1024) << "packet " << i;
    }
    EXPECT_EQ(stream.packet_pts[i], frames * 1000 / 48000) << "packet " << i;
    frames += stream.packet_frames[i];
  }
  EXPECT_EQ(stream.left.size() * 2 * sizeof(float),
            static_cast<size_t>(frames) * 2 * 4);
  EXPECT_EQ(stream.right.size(), stream.left.size());

  // A half-scale 440 Hz sine on both channels.
  EXPECT_GT(PeakOf(stream.left), 0.2);
  EXPECT_GT(PeakOf(stream.right), 0.2);
  EXPECT_NEAR(FrequencyOf(stream.left, 48000), 440.0, 20.0);
  EXPECT_NEAR(FrequencyOf(stream.right, 48000), 440.0, 20.0);
}

TEST(AudioCaptureTest, PlayedToneArrivesAsPlanarPacketsPerStretch) {
  if (!WebProcessVisible()) {
    GTEST_SKIP() << "a sandboxed web process's playback cannot be told apart";
  }
  ASSERT_TRUE(SoundServer::Installed())
      << "pulseaudio is missing (scripts/install_deps.sh installs it)";
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  SoundServer sound(test_support::SoundAddress::SocketPath());
  ASSERT_TRUE(sound.Start()) << sound.log();
  test_support::FakeHttpServer server;
  server.Route("/tone.html", Html(kTonePage));

  CefRefPtr<AudioRecorder> recorder = new AudioRecorder();
  CefRefPtr<TestClient> client = new TestClient();
  client->audio_handler = recorder.get();
  CefRefPtr<CefBrowser> browser = OpenAndPlay(server.url("/tone.html"), client);
  ASSERT_TRUE(browser);

  // The page stops playing by itself: the stream stops.
  ASSERT_TRUE(test_support::RunUntil([&] {
    return recorder->packets_of_last_stream() >= 40;
  })) << sound.log();
  ASSERT_TRUE(test_support::EvaluateInMainFrame(browser, "ctx.close(), true"));
  ASSERT_TRUE(
      test_support::RunUntil([&] { return recorder->last_stream_ended(); }));

  // It plays again, and the browser closes meanwhile: a second stream,
  // stopped before the browser is gone.
  ASSERT_TRUE(ClickToPlay(browser, 2));
  ASSERT_TRUE(test_support::RunUntil([&] {
    return recorder->streams().size() == 2 &&
           recorder->packets_of_last_stream() >= 40;
  }));
  ASSERT_TRUE(test_support::CloseTestBrowser(browser, client));

  const std::vector<Stream> streams = recorder->streams();
  ASSERT_EQ(streams.size(), 2u);
  for (const Stream& stream : streams) {
    SCOPED_TRACE(&stream == &streams[0] ? "stopped by the page"
                                        : "stopped by closing");
    CheckTone(stream);
    EXPECT_TRUE(stream.browser_valid_at_stop);
  }
}

TEST(AudioCaptureTest, StreamsThatCannotBeHadReportAnError) {
  if (!WebProcessVisible()) {
    GTEST_SKIP() << "a sandboxed web process's playback cannot be told apart";
  }
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  server.Route("/tone.html", Html(kTonePage));
  struct Case {
    const char* name;
    bool run_server;
    std::function<bool(CefAudioParameters&)> choose;
    // Empty: the handler declined, so no stream at all.
    std::string error;
  };
  const Case cases[] = {
      {"no sound server", false, nullptr, "no sound server"},
      {"layout without channels", true,
       [](CefAudioParameters& params) {
         params.channel_layout = CEF_CHANNEL_LAYOUT_NONE;
         return true;
       },
       "unsupported audio parameters"},
      {"handler declines", true, [](CefAudioParameters&) { return false; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundServer sound(test_support::SoundAddress::SocketPath());
    if (c.run_server) {
      ASSERT_TRUE(sound.Start()) << sound.log();
    }
    CefRefPtr<AudioRecorder> recorder = new AudioRecorder();
    recorder->choose_parameters = c.choose;
    CefRefPtr<TestClient> client = new TestClient();
    client->audio_handler = recorder.get();
    CefRefPtr<CefBrowser> browser =
        OpenAndPlay(server.url("/tone.html"), client);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(test_support::RunUntil(
        [&] { return recorder->parameter_questions() > 0; }));
    if (!c.error.empty()) {
      ASSERT_TRUE(test_support::RunUntil(
          [&] { return recorder->last_stream_ended(); }));
    }
    ASSERT_TRUE(test_support::CloseTestBrowser(browser, client));

    const std::vector<Stream> streams = recorder->streams();
    if (c.error.empty()) {
      EXPECT_TRUE(streams.empty());
      continue;
    }
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].error, c.error);
    EXPECT_FALSE(streams[0].params);
    EXPECT_FALSE(streams[0].stopped);
    EXPECT_TRUE(streams[0].packet_frames.empty());
    EXPECT_FALSE(streams[0].on_ui_thread);
  }
}

}  // namespace
