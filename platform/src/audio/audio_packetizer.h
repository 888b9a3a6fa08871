// Cuts interleaved float samples, arriving in chunks of any size, into
// planar packets of a fixed frame count, each stamped with the time of its
// first frame.
//
// Threading: one thread at a time (the capture's audio thread); the packet
// callback runs inside Push and Flush.
#ifndef PLATFORM_SRC_AUDIO_AUDIO_PACKETIZER_H_
#define PLATFORM_SRC_AUDIO_AUDIO_PACKETIZER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class AudioPacketizer {
 public:
  // |data| holds one array per channel; valid during the call only. |pts|
  // is in milliseconds since the first frame ever pushed.
  using PacketCallback =
      std::function<void(const float** data, int frames, int64_t pts)>;

  AudioPacketizer(int channels,
                  int frames_per_buffer,
                  int sample_rate,
                  PacketCallback on_packet);
  AudioPacketizer(const AudioPacketizer&) = delete;
  AudioPacketizer& operator=(const AudioPacketizer&) = delete;
  ~AudioPacketizer();

  // |frames| frames of interleaved samples (channels floats each).
  void Push(const float* interleaved, size_t frames);
  // Hands on what is buffered as a shorter packet (nothing when empty).
  void Flush();

  int channels() const { return static_cast<int>(planes_.size()); }
  int64_t frames_delivered() const { return frames_delivered_; }

 private:
  void Emit(int frames);

  const int frames_per_buffer_;
  const int sample_rate_;
  const PacketCallback on_packet_;
  std::vector<std::vector<float>> planes_;
  std::vector<const float*> plane_pointers_;
  int filled_ = 0;
  int64_t frames_delivered_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_SRC_AUDIO_AUDIO_PACKETIZER_H_
