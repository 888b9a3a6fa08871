// A private PulseAudio server for a test: one null sink (48 kHz stereo), or
// the modules the test names, and a native socket at a path the test
// chooses, run as a child process and ended with this object (or with the
// test process, should that die).
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_SOUND_SERVER_H_
#define TESTS_SUPPORT_SOUND_SERVER_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

class SoundServer {
 public:
  // The null sink's name; its monitor source is "<name>.monitor".
  static constexpr char kSinkName[] = "solvenda_test";
  // The module line (module name and arguments) of that sink, 48 kHz
  // stereo.
  static std::string NullSinkModule();

  // |socket_path|: where clients reach the server; its folder must exist
  // and is used for the server's runtime files and log too. |modules|: the
  // module lines loaded at start, besides the native socket's.
  explicit SoundServer(std::string socket_path,
                       std::vector<std::string> modules = {NullSinkModule()});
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

  // How many recording streams the server has now, as its own client
  // list says; -1 when it could not be asked.
  int RecordingStreams() const;

 private:
  bool Accepting() const;

  const std::string socket_path_;
  const std::string folder_;
  const std::vector<std::string> modules_;
  pid_t pid_ = -1;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SOUND_SERVER_H_
