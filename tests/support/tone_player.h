// Plays a sine (or, at amplitude 0, silence) into a sink of a test's sound
// server for as long as the object lives, from a thread of its own, as a
// program playing sound would. A sink that is played into keeps running,
// so its monitor delivers what is played at once.
//
// Threading: made and destroyed on the test's thread.
#ifndef TESTS_SUPPORT_TONE_PLAYER_H_
#define TESTS_SUPPORT_TONE_PLAYER_H_

#include <atomic>
#include <string>
#include <thread>

namespace test_support {

class TonePlayer {
 public:
  TonePlayer() = default;
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;
  ~TonePlayer();

  // Starts playing |frequency| Hz at |amplitude| (0..1) into |sink| of the
  // server at |socket_path|; false when the stream could not be opened.
  bool Start(const std::string& socket_path,
             const std::string& sink,
             double frequency,
             double amplitude);

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TONE_PLAYER_H_
