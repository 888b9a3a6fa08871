// Hands the audio the browser relays (process message kMessageName: frames
// 32-bit floats of the left channel, then frames of the right one) to the
// frame's page as an event on its window:
//
//   window.addEventListener('wbaudiodata', (e) => {
//     e.detail.left        // Float32Array of the packet's left samples
//     e.detail.right       // Float32Array of its right samples
//     e.detail.sampleRate  // 48000
//   });
//
// Each event carries arrays of its own, so a page may keep them. Payloads
// that are not whole stereo frames are dropped.
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_AUDIO_DATA_DISPATCHER_H_
#define PLATFORM_WEB_EXTENSION_AUDIO_DATA_DISPATCHER_H_

#include <jsc/jsc.h>

#include <functional>

#include "src/glib/g_ref_ptr.h"
#include "web_extension/renderer_message_table.h"

namespace web_extension {

class AudioDataDispatcher {
 public:
  // The browser's name for the message; the sender uses the same.
  static constexpr char kMessageName[] = "OnWbAudioData";
  static constexpr char kEventName[] = "wbaudiodata";
  // The rate the browser asks the capture for.
  static constexpr int kSampleRate = 48000;

  // The page-world context of a frame, or null when the frame is unknown.
  using ContextOf = std::function<GRefPtr<JSCContext>(guint64 frame_id)>;

  explicit AudioDataDispatcher(ContextOf context_of);
  AudioDataDispatcher(const AudioDataDispatcher&) = delete;
  AudioDataDispatcher& operator=(const AudioDataDispatcher&) = delete;

  void RegisterHandlers(RendererMessageTable& table);

 private:
  void Dispatch(const RendererMessage& message) const;

  const ContextOf context_of_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_AUDIO_DATA_DISPATCHER_H_
