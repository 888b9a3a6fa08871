#include "src/audio/sink_input_claims.h"

namespace platform {

// static
SinkInputClaims& SinkInputClaims::Get() {
  // Never destroyed: captures may still release during process exit.
  static SinkInputClaims* claims = new SinkInputClaims();
  return *claims;
}

bool SinkInputClaims::Claim(uint32_t index) {
  std::lock_guard<std::mutex> hold(lock_);
  return claimed_.insert(index).second;
}

void SinkInputClaims::Release(uint32_t index) {
  std::lock_guard<std::mutex> hold(lock_);
  claimed_.erase(index);
}

bool SinkInputClaims::IsClaimed(uint32_t index) {
  std::lock_guard<std::mutex> hold(lock_);
  return claimed_.count(index) > 0;
}

}  // namespace platform
