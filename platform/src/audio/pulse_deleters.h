// Owners for the PulseAudio client objects the capture holds.
//
// Threading: a pulse object is released under its main loop's lock, or
// once that loop's thread has stopped.
#ifndef PLATFORM_SRC_AUDIO_PULSE_DELETERS_H_
#define PLATFORM_SRC_AUDIO_PULSE_DELETERS_H_

#include <pulse/pulseaudio.h>

#include <memory>

namespace platform {

struct PulseMainLoopDeleter {
  void operator()(pa_threaded_mainloop* p) const {
    pa_threaded_mainloop_free(p);
  }
};
struct PulseContextDeleter {
  void operator()(pa_context* p) const { pa_context_unref(p); }
};
struct PulseStreamDeleter {
  void operator()(pa_stream* p) const { pa_stream_unref(p); }
};
struct PulseOperationDeleter {
  void operator()(pa_operation* p) const { pa_operation_unref(p); }
};
struct PulsePropListDeleter {
  void operator()(pa_proplist* p) const { pa_proplist_free(p); }
};

using PulseMainLoopPtr =
    std::unique_ptr<pa_threaded_mainloop, PulseMainLoopDeleter>;
using PulseContextPtr = std::unique_ptr<pa_context, PulseContextDeleter>;
using PulseStreamPtr = std::unique_ptr<pa_stream, PulseStreamDeleter>;
using PulseOperationPtr = std::unique_ptr<pa_operation, PulseOperationDeleter>;
using PulsePropListPtr = std::unique_ptr<pa_proplist, PulsePropListDeleter>;

}  // namespace platform

#endif  // PLATFORM_SRC_AUDIO_PULSE_DELETERS_H_
