/*
 * Packs a stereo packet into shared memory and hands the message to a browser's main frame. The
 * two steps keep no state between them, so a null message from the first can go straight into the
 * second, which drops it.
 */
#include "handler/audio_data_relay.h"

#include <cstring>

#include "include/base/cef_bind.h"
#include "include/cef_frame.h"
#include "include/cef_task.h"

namespace client {

// static
CefRefPtr<CefProcessMessage> AudioDataRelay::BuildMessage(const float** data,
                                                          int frames) {
  if (!data || !data[0] || !data[1] || frames <= 0)
    return nullptr;
  // For 480 frames this is 1920 bytes: the left channel fills offsets 0 to 1919, the right one
  // 1920 to 3839.
  const size_t channel_bytes = static_cast<size_t>(frames) * sizeof(float);
  CefRefPtr<CefSharedProcessMessageBuilder> builder =
      CefSharedProcessMessageBuilder::Create(
          kMessageName, static_cast<size_t>(frames) * kBytesPerFrame);
  if (!builder || !builder->IsValid() || !builder->Memory())
    return nullptr;
  auto* memory = static_cast<unsigned char*>(builder->Memory());
  std::memcpy(memory, data[0], channel_bytes);
  std::memcpy(memory + channel_bytes, data[1], channel_bytes);
  return builder->Build();
}

// static
void AudioDataRelay::SendToMainFrame(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefProcessMessage> message) {
  if (!browser || !message)
    return;
  // The bound references keep browser and message alive until the task runs.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&AudioDataRelay::SendToMainFrame,
                                       browser, message));
    return;
  }
  // The main frame is looked up only now, since it may have changed or gone while the task was
  // queued.
  if (CefRefPtr<CefFrame> frame = browser->GetMainFrame())
    frame->SendProcessMessage(PID_RENDERER, message);
}

}  // namespace client
