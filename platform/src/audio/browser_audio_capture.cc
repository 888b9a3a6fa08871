/*
 * Ties a PulseCapture to a CEF audio handler. Recorded samples go from the capture through
 * packetizer_, which makes planar packets of them, to OnAudioStreamPacket. Start and Stop only
 * drive the capture; the stream's start, end and errors come back through the delegate methods.
 */
#include "src/audio/browser_audio_capture.h"

#include <utility>

namespace platform {

BrowserAudioCapture::BrowserAudioCapture(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefAudioHandler> handler,
    const CefAudioParameters& params,
    std::function<std::vector<int>()> process_ids)
    : browser_(std::move(browser)),
      handler_(std::move(handler)),
      params_(params),
      packetizer_(ChannelsOf(params.channel_layout),
                  params.frames_per_buffer,
                  params.sample_rate,
                  [this](const float** data, int frames, int64_t pts) {
                    handler_->OnAudioStreamPacket(browser_, data, frames, pts);
                  }) {
  PulseCapture::Options options;
  options.sample_rate = params.sample_rate;
  options.channels = ChannelsOf(params.channel_layout);
  options.fragment_frames = params.frames_per_buffer;
  options.process_ids = std::move(process_ids);
  // Made last, because it is given this object as its delegate.
  capture_ = std::make_unique<PulseCapture>(std::move(options), this);
}

// Stop joins the audio thread before the members that its callbacks use are destroyed.
BrowserAudioCapture::~BrowserAudioCapture() {
  Stop();
}

// static
int BrowserAudioCapture::ChannelsOf(cef_channel_layout_t layout) {
  switch (layout) {
    case CEF_CHANNEL_LAYOUT_MONO:
      return 1;
    case CEF_CHANNEL_LAYOUT_STEREO:
      return 2;
    default:
      // PulseCapture refuses 0 channels, so such a layout ends in OnAudioStreamError with
      // kUnsupportedFormat.
      return 0;
  }
}

void BrowserAudioCapture::Start() {
  capture_->Start();
}

void BrowserAudioCapture::Stop() {
  capture_->Stop();
}

void BrowserAudioCapture::OnCaptureStarted() {
  handler_->OnAudioStreamStarted(browser_, params_,
                                 ChannelsOf(params_.channel_layout));
}

void BrowserAudioCapture::OnCaptureData(const float* interleaved,
                                        size_t frames) {
  packetizer_.Push(interleaved, frames);
}

void BrowserAudioCapture::OnCaptureEnded() {
  // The remainder goes out first, so that no packet follows OnAudioStreamStopped.
  packetizer_.Flush();
  handler_->OnAudioStreamStopped(browser_);
}

void BrowserAudioCapture::OnCaptureError(const std::string& message) {
  handler_->OnAudioStreamError(browser_, CefString(message));
}

}  // namespace platform
