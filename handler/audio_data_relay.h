// The audio a page plays, on its way to the page's renderer: one packet as
// the shared-memory process message kMessageName (frames floats of the left
// channel, then frames floats of the right one, host byte order, no header),
// sent to the browser's main frame.
//
// Threading: BuildMessage on any thread (the audio stream thread);
// SendToMainFrame on any thread, the sending itself happens on the UI
// thread, where frames may be used.
#ifndef HANDLER_AUDIO_DATA_RELAY_H_
#define HANDLER_AUDIO_DATA_RELAY_H_

#include "include/cef_browser.h"
#include "include/cef_process_message.h"

namespace client {

class AudioDataRelay {
 public:
  static constexpr char kMessageName[] = "OnWbAudioData";
  // Bytes a frame takes: one 32-bit float for each of two channels.
  static constexpr size_t kBytesPerFrame = 8;

  AudioDataRelay() = delete;

  // The message of one planar stereo packet; null when there is nothing to
  // send or no memory for it.
  static CefRefPtr<CefProcessMessage> BuildMessage(const float** data,
                                                   int frames);

  // Sends |message| to the renderer of |browser|'s main frame; re-posts
  // itself to the UI thread when called elsewhere.
  static void SendToMainFrame(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefProcessMessage> message);
};

}  // namespace client

#endif  // HANDLER_AUDIO_DATA_RELAY_H_
