// Capture of the audio a browser's pages play.
//
// Once a page of the browser starts playing, the browser asks
// GetAudioParameters and, when that returns true, records what the page's
// web process plays from the desktop's sound server (PulseAudio or
// PipeWire's PulseAudio service) and hands it on in packets of planar
// 32-bit float samples. Playback that stops, or the browser closing, ends
// the stream with OnAudioStreamStopped; a stream that cannot be had (no
// sound server, the page's playback stream not found) ends with
// OnAudioStreamError instead.
//
// Threading: GetAudioParameters runs on the UI thread. Every other callback
// runs on a platform audio thread of that stream, never on the UI thread;
// one stream's callbacks come one at a time, in the order started, packets,
// then stopped or error.
#ifndef PLATFORM_INCLUDE_CEF_AUDIO_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_AUDIO_HANDLER_H_

#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

enum cef_channel_layout_t {
  CEF_CHANNEL_LAYOUT_NONE = 0,
  CEF_CHANNEL_LAYOUT_UNSUPPORTED = 1,
  CEF_CHANNEL_LAYOUT_MONO = 2,
  CEF_CHANNEL_LAYOUT_STEREO = 3,
};

struct CefAudioParameters {
  cef_channel_layout_t channel_layout = CEF_CHANNEL_LAYOUT_STEREO;
  int sample_rate = 48000;
  int frames_per_buffer = 1024;
};

class CefAudioHandler : public virtual CefBaseRefCounted {
 public:
  // |params| holds the proposed format; change it to the one wanted. Only
  // mono and stereo layouts can be captured. False: no capture for this
  // playback.
  virtual bool GetAudioParameters(CefRefPtr<CefBrowser> browser,
                                  CefAudioParameters& params) {
    return true;
  }
  // Capture runs in |params|'s format with |channels| channels.
  virtual void OnAudioStreamStarted(CefRefPtr<CefBrowser> browser,
                                    const CefAudioParameters& params,
                                    int channels) = 0;
  // |data| holds one array of |frames| floats per channel (left first); the
  // arrays are valid during the call only. |pts| is the time of the first
  // frame in milliseconds from the start of the stream, increasing.
  // Packets have frames_per_buffer frames, except perhaps the last one
  // before a stop.
  virtual void OnAudioStreamPacket(CefRefPtr<CefBrowser> browser,
                                   const float** data,
                                   int frames,
                                   int64_t pts) = 0;
  virtual void OnAudioStreamStopped(CefRefPtr<CefBrowser> browser) = 0;
  // The stream could not start or broke; no stopped call follows.
  virtual void OnAudioStreamError(CefRefPtr<CefBrowser> browser,
                                  const CefString& message) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_AUDIO_HANDLER_H_
