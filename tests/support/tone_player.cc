/*
 * Streams a generated sine to a PulseAudio server through the blocking simple API. Start opens the
 * stream on the caller's thread, so a failed connection is reported at once, then hands it to a
 * worker. The worker fills and writes chunks until a write fails or the destructor raises the stop
 * flag and joins.
 */
#include "tests/support/tone_player.h"

#include <pulse/simple.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace test_support {
namespace {

constexpr unsigned kRate = 48000;
// 20 ms of sound: 48000 / 50 = 960 frames. The stop flag is looked at once per chunk.
constexpr size_t kChunkFrames = kRate / 50;

}  // namespace

TonePlayer::~TonePlayer() {
  stop_.store(true);
  // Not joinable when Start was not called or failed. Otherwise the join keeps stop_ alive while
  // the worker still reads it.
  if (thread_.joinable())
    thread_.join();
}

bool TonePlayer::Start(const std::string& socket_path,
                       const std::string& sink,
                       double frequency,
                       double amplitude) {
  const pa_sample_spec sample_spec{PA_SAMPLE_FLOAT32LE, kRate, 1};
  const std::string server = "unix:" + socket_path;
  // A short buffer, so that a write (and the end) never waits long.
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  // 100000 microseconds of mono floats: 48000 * 4 bytes * 0.1 s = 19200 bytes.
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(100000, &sample_spec));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  pa_simple* stream = pa_simple_new(server.c_str(), "test tone",
                                    PA_STREAM_PLAYBACK, sink.c_str(), "tone",
                                    &sample_spec, nullptr, &attr, nullptr);
  if (!stream)
    return false;
  thread_ = std::thread([this, stream, frequency, amplitude] {
    std::vector<float> chunk(kChunkFrames);
    // Counts on across chunks, so the sine's phase has no jump where one chunk meets the next.
    size_t frame = 0;
    // Writes block while the server's buffer is full, which paces the
    // loop at the sink's rate.
    while (!stop_.load()) {
      for (float& sample : chunk) {
        sample = static_cast<float>(
            amplitude *
            std::sin(2 * std::numbers::pi * frequency * frame++ / kRate));
      }
      if (pa_simple_write(stream, chunk.data(), chunk.size() * sizeof(float),
                          nullptr) < 0) {
        break;
      }
    }
    // The worker owns the stream from here on; freeing it does not wait for buffered sound to play
    // out.
    pa_simple_free(stream);
  });
  return true;
}

}  // namespace test_support
