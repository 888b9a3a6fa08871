// The client side of the display-gamma helper (gamma_wire.h): starts the
// helper on first use, sends one request at a time and waits a limited
// time for its answer. A helper found gone (killed, say) is started again
// and the request sent to the new one, which is first given the ramps the
// old one kept; one that answers late has its answer skipped.
//
// The helper holds the only copy of the client's end of the connection
// (close-on-exec, so that no other child inherits it): when this process
// ends, the helper sees it at once.
//
// Threading: any thread; requests are serialised.
#ifndef PLATFORM_SRC_DISPLAY_GAMMA_HELPER_CLIENT_H_
#define PLATFORM_SRC_DISPLAY_GAMMA_HELPER_CLIENT_H_

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "src/display/gamma_wire.h"

namespace platform {

class GammaHelperClient {
 public:
  // The executable's name in the platform's module folder.
  static constexpr char kHelperName[] = "solvenda-display-gamma";

  static GammaHelperClient& Get();

  GammaHelperClient() = default;
  GammaHelperClient(const GammaHelperClient&) = delete;
  GammaHelperClient& operator=(const GammaHelperClient&) = delete;

  // Sends |verb| with |rest| and returns what follows the sequence number
  // of an "ok" answer; nullopt for "fail", no answer within |timeout| or a
  // helper that could not be started.
  std::optional<std::string> Call(std::string_view verb,
                                  std::string_view rest,
                                  std::chrono::milliseconds timeout);
  // Whether a helper is running (it may have ended unseen since).
  bool Started();

 private:
  using Clock = std::chrono::steady_clock;

  // One request to the running helper; |gone| tells whether it was found
  // gone meanwhile.
  std::optional<std::string> CallOnce(std::string_view verb,
                                      std::string_view rest,
                                      Clock::time_point deadline,
                                      bool& gone);
  // Starts a helper if none runs, handing it the kept ramps.
  bool EnsureStarted(Clock::time_point deadline);
  // Forgets a helper that has gone: closes the connection, reaps it.
  void Forget();
  bool Send(const std::string& line, Clock::time_point deadline);
  std::optional<gamma_wire::Line> Receive(uint64_t seq,
                                          Clock::time_point deadline);

  std::mutex mutex_;
  int socket_ = -1;
  pid_t pid_ = -1;
  uint64_t next_seq_ = 1;
  std::string buffered_;
  // The ramps of the last "keep" that no "drop" followed, as sent.
  std::optional<std::string> kept_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_DISPLAY_GAMMA_HELPER_CLIENT_H_
