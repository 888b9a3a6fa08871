/*
 * Push sorts interleaved samples into one plane per channel, and Emit hands the planes to the
 * callback whenever frames_per_buffer_ frames have gathered, or earlier when Flush is called.
 */
#include "src/audio/audio_packetizer.h"

#include <algorithm>
#include <utility>

namespace platform {

AudioPacketizer::AudioPacketizer(int channels,
                                 int frames_per_buffer,
                                 int sample_rate,
                                 PacketCallback on_packet)
    : frames_per_buffer_(std::max(frames_per_buffer, 1)),
      sample_rate_(std::max(sample_rate, 1)),
      on_packet_(std::move(on_packet)),
      planes_(static_cast<size_t>(std::max(channels, 1)),
              std::vector<float>(static_cast<size_t>(frames_per_buffer_))) {
  // These pointers stay valid because no plane is resized after this.
  for (const std::vector<float>& plane : planes_)
    plane_pointers_.push_back(plane.data());
}

AudioPacketizer::~AudioPacketizer() = default;

void AudioPacketizer::Push(const float* interleaved, size_t frames) {
  const size_t channel_count = planes_.size();
  while (frames > 0) {
    const size_t room = static_cast<size_t>(frames_per_buffer_ - filled_);
    // With 1024-frame buffers and 1000 frames waiting, a push of 100 takes 24, emits a packet,
    // then stores the other 76.
    const size_t take = std::min(room, frames);
    for (size_t i = 0; i < take; ++i) {
      for (size_t c = 0; c < channel_count; ++c)
        planes_[c][static_cast<size_t>(filled_) + i] = interleaved[c];
      interleaved += channel_count;
    }
    filled_ += static_cast<int>(take);
    frames -= take;
    if (filled_ == frames_per_buffer_)
      Emit(filled_);
  }
}

void AudioPacketizer::Flush() {
  if (filled_ > 0)
    Emit(filled_);
}

void AudioPacketizer::Emit(int frames) {
  // Stamped from the frame count, not the wall clock, so that the times
  // match the samples exactly and never go back.
  const int64_t pts = frames_delivered_ * 1000 / sample_rate_;
  filled_ = 0;
  // Advanced only after pts was computed, so a packet carries the time of its first frame: at
  // 48000 Hz the second packet of 1024 frames gets 1024 * 1000 / 48000 = 21 ms.
  frames_delivered_ += frames;
  if (on_packet_)
    on_packet_(plane_pointers_.data(), frames, pts);
}

}  // namespace platform
