// A private PulseAudio server for a test: one null sink (48 kHz stereo) and
// a native socket at a path the test chooses, run as a child process and
// ended with this object (or with the test process, should that die).
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_SOUND_SERVER_H_
#define TESTS_SUPPORT_SOUND_SERVER_H_

#include <sys/types.h>

#include <string>

namespace test_support {

class SoundServer {
 public:
  // |socket_path|: where clients reach the server; its folder must exist
  // and is used for the server's runtime files and log too.
  explicit SoundServer(std::string socket_path);
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  ~SoundServer();

  // Whether a pulseaudio executable is on PATH.
  static bool Installed();

  // Starts the server and waits until it accepts clients; false when it
  // could not be started (its log tells why).
  bool Start();
  void Stop();

  std::string log() const;

 private:
  bool Accepting() const;

  const std::string socket_path_;
  const std::string folder_;
  pid_t pid_ = -1;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SOUND_SERVER_H_
