/*
 * Ties the life of one capture object to the view's "notify::is-playing-audio" signal: playback
 * that starts creates it, playback that ends stops and destroys it. A null capture_ means that no
 * stream runs, and both directions check it, so repeated notifications do no harm.
 */
#include "src/browser/audio_events.h"

#include "include/cef_audio_handler.h"
#include "src/audio/browser_audio_capture.h"
#include "src/audio/web_process_ids.h"
#include "src/browser/browser_impl.h"

namespace platform {

AudioEvents::AudioEvents(BrowserImpl* browser)
    : browser_(browser),
      playing_(
          GSignalConnection::Connect(browser->web_view(),
                                     "notify::is-playing-audio",
                                     G_CALLBACK(&AudioEvents::OnPlayingChanged),
                                     this)) {}

AudioEvents::~AudioEvents() {
  Disconnect();
}

void AudioEvents::Disconnect() {
  // The signal goes first, so that no late notification can start a new capture after the running
  // one has stopped.
  playing_.Disconnect();
  StopCapture();
}

void AudioEvents::StartCapture() {
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefAudioHandler> handler =
      client ? client->GetAudioHandler() : nullptr;
  if (!handler || capture_)
    return;
  CefAudioParameters params;
  // A refusal leaves capture_ null, so the handler is asked again the next time the view reports
  // playback.
  if (!handler->GetAudioParameters(browser_, params))
    return;
  // The engine does not say which web process serves a view, so any of
  // ours may play for it; a stream another browser records is skipped.
  capture_ = std::make_unique<BrowserAudioCapture>(browser_, handler, params,
                                                   &WebProcessIds::Find);
  capture_->Start();
}

void AudioEvents::StopCapture() {
  if (!capture_)
    return;
  capture_->Stop();
  capture_.reset();
}

// static
void AudioEvents::OnPlayingChanged(WebKitWebView* view,
                                   GParamSpec*,
                                   gpointer self) {
  AudioEvents* events = static_cast<AudioEvents*>(self);
  if (webkit_web_view_is_playing_audio(view))
    events->StartCapture();
  else
    events->StopCapture();
}

}  // namespace platform
