// The playback streams (sink inputs) that captures of this process record,
// so that two browsers never record the same stream.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_AUDIO_SINK_INPUT_CLAIMS_H_
#define PLATFORM_SRC_AUDIO_SINK_INPUT_CLAIMS_H_

#include <cstdint>
#include <mutex>
#include <set>

namespace platform {

class SinkInputClaims {
 public:
  static SinkInputClaims& Get();

  // False when another capture holds |index| already.
  bool Claim(uint32_t index);
  void Release(uint32_t index);
  bool IsClaimed(uint32_t index);

 private:
  SinkInputClaims() = default;

  std::mutex lock_;
  std::set<uint32_t> claimed_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_AUDIO_SINK_INPUT_CLAIMS_H_
