// One audio stream of a browser, from the moment its page starts playing
// until it stops: records the page's web process and hands the client's
// audio handler planar packets in the format it asked for.
//
// Threading: construct, Start, Stop and destroy on the UI thread; the
// handler's stream callbacks run on the capture's audio thread.
#ifndef PLATFORM_SRC_AUDIO_BROWSER_AUDIO_CAPTURE_H_
#define PLATFORM_SRC_AUDIO_BROWSER_AUDIO_CAPTURE_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_audio_handler.h"
#include "include/cef_browser.h"
#include "src/audio/audio_packetizer.h"
#include "src/audio/pulse_capture.h"

namespace platform {

class BrowserAudioCapture : public PulseCapture::Delegate {
 public:
  // |process_ids| lists the processes whose playback is the browser's.
  BrowserAudioCapture(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefAudioHandler> handler,
                      const CefAudioParameters& params,
                      std::function<std::vector<int>()> process_ids);
  BrowserAudioCapture(const BrowserAudioCapture&) = delete;
  BrowserAudioCapture& operator=(const BrowserAudioCapture&) = delete;
  ~BrowserAudioCapture() override;

  // Channels a layout is captured with; 0 when it cannot be.
  static int ChannelsOf(cef_channel_layout_t layout);

  void Start();
  // Ends the stream (OnAudioStreamStopped, after the last packet, when it
  // had started) and waits for the audio thread.
  void Stop();

 private:
  void OnCaptureStarted() override;
  void OnCaptureData(const float* interleaved, size_t frames) override;
  void OnCaptureEnded() override;
  void OnCaptureError(const std::string& message) override;

  const CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefAudioHandler> handler_;
  const CefAudioParameters params_;
  AudioPacketizer packetizer_;
  std::unique_ptr<PulseCapture> capture_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_AUDIO_BROWSER_AUDIO_CAPTURE_H_
