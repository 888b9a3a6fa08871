// Records one playback stream of the sound server (PulseAudio, or PipeWire's
// PulseAudio service): the first sink input, not recorded by another capture
// of this process, that a process of a given set plays. The stream is read
// through its sink's monitor, limited to that one sink input, as
// interleaved 32-bit floats.
//
// Threading: Start and Stop on one thread (the UI thread). The capture runs
// its own audio thread (the pulse main loop), and every delegate call runs
// there, never inside Start or Stop. A delegate must not call Stop or wait
// for the thread that does.
//
// A capture ends once: with OnCaptureEnded after the recorded stream went
// away or Stop was called while recording, or with OnCaptureError. Stop
// before recording began ends it without any call. No call follows Stop.
#ifndef PLATFORM_SRC_AUDIO_PULSE_CAPTURE_H_
#define PLATFORM_SRC_AUDIO_PULSE_CAPTURE_H_

#include <pulse/pulseaudio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/audio/pulse_deleters.h"

namespace platform {

class PulseCapture {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnCaptureStarted() = 0;
    // |frames| frames of |channels| interleaved floats.
    virtual void OnCaptureData(const float* interleaved, size_t frames) = 0;
    virtual void OnCaptureEnded() = 0;
    virtual void OnCaptureError(const std::string& message) = 0;
  };

  struct Options {
    int sample_rate = 48000;
    // 1 or 2; other values, or a rate outside 8000..192000 Hz, end the
    // capture with kUnsupportedFormat.
    int channels = 2;
    // Frames the server should gather before handing data on.
    int fragment_frames = 1024;
    // How long the played stream may take to appear at the server.
    int stream_wait_ms = 5000;
    // The processes whose playback may be recorded; asked on the audio
    // thread whenever a stream is looked at.
    std::function<std::vector<int>()> process_ids;
  };

  // Error texts.
  static constexpr char kNoSoundServer[] = "no sound server";
  static constexpr char kStreamNotFound[] = "stream not found";
  static constexpr char kConnectionLost[] = "sound server connection lost";
  static constexpr char kUnsupportedFormat[] = "unsupported audio parameters";

  PulseCapture(Options options, Delegate* delegate);
  PulseCapture(const PulseCapture&) = delete;
  PulseCapture& operator=(const PulseCapture&) = delete;
  ~PulseCapture();

  // Connects to the server on the audio thread; failures arrive through
  // the delegate.
  void Start();
  // Ends the capture and joins its thread.
  void Stop();

 private:
  enum class State {
    kIdle,
    kConnecting,
    kSearching,
    kOpening,
    kRecording,
    kDone
  };

  // Audio thread, with the loop's lock held.
  void SetUp();
  bool FormatSupported() const;
  void OnContextReady();
  void LookAt(const pa_sink_input_info& info);
  bool Matches(const pa_sink_input_info& info) const;
  void OpenStream(const pa_sink_info& sink);
  void ReturnToSearch();
  void ReadAvailable();
  void Fail(const std::string& message);
  void End();
  void ReleaseStream();
  void Release();

  static void OnSetUp(pa_mainloop_api* api, pa_defer_event* event, void* self);
  static void OnStopRequested(pa_mainloop_api* api,
                              pa_defer_event* event,
                              void* self);
  static void OnContextState(pa_context* context, void* self);
  static void OnSubscription(pa_context* context,
                             pa_subscription_event_type_t type,
                             uint32_t index,
                             void* self);
  static void OnSinkInputInfo(pa_context* context,
                              const pa_sink_input_info* info,
                              int eol,
                              void* self);
  static void OnSinkInfo(pa_context* context,
                         const pa_sink_info* info,
                         int eol,
                         void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnStreamRead(pa_stream* stream, size_t bytes, void* self);
  static void OnWaitExpired(pa_mainloop_api* api,
                            pa_time_event* event,
                            const struct timeval* when,
                            void* self);

  const Options options_;
  Delegate* const delegate_;
  PulseMainLoopPtr loop_;
  PulseContextPtr context_;
  PulseStreamPtr stream_;
  std::vector<PulseStreamPtr> retired_streams_;
  pa_time_event* wait_timer_ = nullptr;
  State state_ = State::kIdle;
  bool context_was_ready_ = false;
  uint32_t sink_input_ = PA_INVALID_INDEX;
  std::vector<float> silence_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_AUDIO_PULSE_CAPTURE_H_
