// The media inspection of one 1080p H.264 video, next to what the ffmpeg
// tool takes for the same cover (first frame scaled to 300 pixels wide,
// written as PNG) as a process of its own:
//   ffmpeg -i FILE -frames:v 1 -vf scale=300:-2 out.png
// The two run in turns so that both see the same machine; "ratio" is our
// median over the tool's (goal: at most 0.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "media/ff_wrapper.h"
#include "tests/support/media_samples.h"
#include "tests/support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 30;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MillisecondsOf(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

bool Inspect(const std::string& path) {
  std::vector<uint8_t> cover;
  bool has_video = false;
  bool has_audio = false;
  int duration = 0;
  int rotation = 0;
  client::tavri::FFWrapper::GetFileProps(path, false, cover, has_video,
                                         has_audio, duration, rotation, nullptr,
                                         nullptr);
  return !cover.empty();
}

void BM_CoverOf1080pVideoAgainstFfmpegTool(benchmark::State& state) {
  test_support::TempDir dir;
  const std::string video = dir.path() + "/lecture.mp4";
  test_support::VideoSample sample;
  sample.width = 1920;
  sample.height = 1080;
  sample.seconds = 10;
  sample.encoder_args = {"-preset", "medium"};
  if (!test_support::MakeVideo(video, sample)) {
    state.SkipWithError("the sample video could not be made");
    return;
  }
  const std::string png = dir.path() + "/out.png";
  std::vector<double> ours;
  std::vector<double> tool;
  for ([[maybe_unused]] auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      Clock::time_point start = Clock::now();
      if (!Inspect(video)) {
        state.SkipWithError("no cover");
        return;
      }
      ours.push_back(MillisecondsOf(start));
      start = Clock::now();
      if (!test_support::RunFfmpeg(
              {"-i", video, "-frames:v", "1", "-vf", "scale=300:-2", png})) {
        state.SkipWithError("the ffmpeg tool failed");
        return;
      }
      tool.push_back(MillisecondsOf(start));
    }
  }
  state.counters["ours_ms"] = Median(ours);
  state.counters["ffmpeg_tool_ms"] = Median(tool);
  state.counters["ratio"] = Median(ours) / Median(tool);
}
BENCHMARK(BM_CoverOf1080pVideoAgainstFfmpegTool)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The inspection logs; its log goes to a home of its own.
  test_support::TempHome home;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
