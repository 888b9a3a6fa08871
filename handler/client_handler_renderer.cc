// ClientHandler: what concerns the page's renderer process: its
// terminations and the audio its pages play.
#include "handler/client_handler.h"

#include <string>
#include <utility>

#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "handler/audio_data_relay.h"
#include "include/base/thread_checks.h"
#include "util/rtc_time.h"

namespace client {
namespace {

constexpr char kLoadingUrl[] = "http://tests/loading";
constexpr char kRenderCrashUrl[] = "http://tests/render_crash";
constexpr char kInternalPrefix[] = "http://tests/";
constexpr int kAudioSampleRate = 48000;
constexpr int kAudioFramesPerBuffer = 1024;

// A page that died after the policy gave up (one the user went to from
// the crash page) is where Retry returns to; the client's own pages never
// are.
void RememberPageForRetry(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  const std::string url = frame ? frame->GetURL().ToString() : std::string();
  MainContext* context = MainContext::Get();
  if (context && !url.empty() && url.rfind(kInternalPrefix, 0) != 0)
    context->SetLoadingUrl(url);
}

void ShowCrashPage(CefRefPtr<CefBrowser> browser) {
  if (CefRefPtr<CefFrame> frame = browser->GetMainFrame())
    frame->LoadURL(kRenderCrashUrl);
}

}  // namespace

bool ClientHandler::GetAudioParameters(CefRefPtr<CefBrowser> browser,
                                       CefAudioParameters& params) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("channel_layout:%d, sample_rate:%d, frames_per_buffer:%d",
            params.channel_layout, params.sample_rate,
            params.frames_per_buffer);
  params.channel_layout = CEF_CHANNEL_LAYOUT_STEREO;
  params.sample_rate = kAudioSampleRate;
  params.frames_per_buffer = kAudioFramesPerBuffer;
  return true;
}

void ClientHandler::OnAudioStreamStarted(CefRefPtr<CefBrowser> browser,
                                         const CefAudioParameters& params,
                                         int channels) {
  REQUIRE_NOT_UI_THREAD();
  TAVRI_LOG(
      "channel_layout:%d, sample_rate:%d, frames_per_buffer:%d, channels:%d",
      params.channel_layout, params.sample_rate, params.frames_per_buffer,
      channels);
}

void ClientHandler::OnAudioStreamPacket(CefRefPtr<CefBrowser> browser,
                                        const float** data,
                                        int frames,
                                        int64_t pts) {
  REQUIRE_NOT_UI_THREAD();
  MainContext* context = MainContext::Get();
  if (!context || !context->CaptureAudio())
    return;
  AudioDataRelay::SendToMainFrame(browser,
                                  AudioDataRelay::BuildMessage(data, frames));
}

void ClientHandler::OnAudioStreamStopped(CefRefPtr<CefBrowser> browser) {
  REQUIRE_NOT_UI_THREAD();
  TAVRI_LOG_ENTRY();
}

void ClientHandler::OnAudioStreamError(CefRefPtr<CefBrowser> browser,
                                       const CefString& message) {
  REQUIRE_NOT_UI_THREAD();
  TAVRI_LOG_ENTRY();
}

void ClientHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                              cef_termination_status_t status,
                                              int error_code,
                                              const CefString& error_string) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  const auto now =
      static_cast<uint32_t>(crash_clock_ ? crash_clock_() : rtc::Time());
  switch (render_crash_policy_.OnTermination(now)) {
    case RenderCrashPolicy::Decision::kGiveUp:
      // Left as it is, the window would show the dead page's last picture
      // with no web process behind it; the crash page at least lets the
      // user retry, which returns to the remembered page.
      TAVRI_LOG("more than %zu terminations, crash page only",
                RenderCrashPolicy::kMaxRecorded);
      RememberPageForRetry(browser);
      ShowCrashPage(browser);
      return;
    case RenderCrashPolicy::Decision::kShowCrashPage:
      TAVRI_LOG("In 10 seconds crash 5 more times, ignore it");
      ShowCrashPage(browser);
      return;
    case RenderCrashPolicy::Decision::kRestorePage:
      break;
  }
  BaseClientHandler::OnRenderProcessTerminated(browser, status, error_code,
                                               error_string);
  TAVRI_LOG("Render process terminated with status:%s, (%s)",
            RenderCrashPolicy::StatusName(status),
            error_string.ToString().c_str());
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  const std::string url = frame ? frame->GetURL().ToString() : std::string();
  if (url.empty())
    return;
  // A renderer that dies under the loading page keeps the page remembered
  // before: remembering the loading page would make the window reload it
  // for ever.
  MainContext* context = MainContext::Get();
  if (context && url != kLoadingUrl)
    context->SetLoadingUrl(url);
  frame->LoadURL(kLoadingUrl);
}

void ClientHandler::SetCrashClockForTesting(CrashClockForTesting clock) {
  crash_clock_ = std::move(clock);
}

}  // namespace client
