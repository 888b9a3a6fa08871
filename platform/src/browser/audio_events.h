// Audio capture of a browser: follows whether its page plays audio and,
// when the client has an audio handler that wants it, captures each stretch
// of playback as one stream.
//
// Threading: UI thread; the handler's stream callbacks run on the capture's
// audio thread (see cef_audio_handler.h).
#ifndef PLATFORM_SRC_BROWSER_AUDIO_EVENTS_H_
#define PLATFORM_SRC_BROWSER_AUDIO_EVENTS_H_

#include <webkit2/webkit2.h>

#include <memory>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserAudioCapture;
class BrowserImpl;

class AudioEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit AudioEvents(BrowserImpl* browser);
  AudioEvents(const AudioEvents&) = delete;
  AudioEvents& operator=(const AudioEvents&) = delete;
  ~AudioEvents();

  // The browser closes: a running stream stops, no new one starts.
  void Disconnect();

 private:
  void StartCapture();
  void StopCapture();

  static void OnPlayingChanged(WebKitWebView* view,
                               GParamSpec* pspec,
                               gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection playing_;
  std::unique_ptr<BrowserAudioCapture> capture_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_AUDIO_EVENTS_H_
