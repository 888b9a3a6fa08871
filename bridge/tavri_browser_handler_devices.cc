// The device checks: the page asks for a check of its microphones,
// speakers or camera and hears the result later, as a push into the frame
// that asked last for that kind (diagnostics/device_check_result.h). The
// checks run in the device probe of the Frameworks folder, whose limits end
// each within seconds; its results arrive on its own thread.
#include <optional>

#include "bridge/browser_callback.h"
#include "bridge/tavri_browser_handler.h"
#include "diagnostics/device_check_result.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {
namespace {

constexpr char kNoProbe[] = "Device probe is not available";

}  // namespace

// static
void TavriBrowserHandler::AddDeviceFunctions(FunctionTable& table) {
  table.Add("CheckMic", &TavriBrowserHandler::CheckMic);
  table.Add("CheckSpeaker", &TavriBrowserHandler::CheckSpeaker);
  table.Add("CheckCamera", &TavriBrowserHandler::CheckCamera);
  table.Add("CancelCheck", &TavriBrowserHandler::CancelCheck);
}

void TavriBrowserHandler::CheckMic(const CefRefPtr<CefDictionaryValue>& params,
                                   const CefRefPtr<Callback>& callback,
                                   const CefRefPtr<CefFrame>& frame) {
  TAVRI_LOG_ENTRY();
  StartCheck(device_probe::kCheckMicrophone, callback, frame);
}

void TavriBrowserHandler::CheckSpeaker(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  TAVRI_LOG_ENTRY();
  StartCheck(device_probe::kCheckSpeaker, callback, frame);
}

void TavriBrowserHandler::CheckCamera(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  TAVRI_LOG_ENTRY();
  StartCheck(device_probe::kCheckCamera, callback, frame);
}

void TavriBrowserHandler::CancelCheck(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // Without a probe no check runs, so none is left to stop.
  if (device_probe_)
    device_probe_->CancelCheck();
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::StartCheck(device_probe::CheckType type,
                                     const CefRefPtr<Callback>& callback,
                                     const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // Without a probe no result would ever come: the page hears so now.
  if (!device_probe_) {
    browser_callback::OnCallbackFail(callback, kNoProbe, -1);
    return;
  }
  ResultFrameOf(type).Set(frame);
  switch (type) {
    case device_probe::kCheckMicrophone:
      device_probe_->StartMicCheck();
      break;
    case device_probe::kCheckSpeaker:
      device_probe_->StartSpeakerCheck();
      break;
    case device_probe::kCheckCamera:
      device_probe_->StartCameraCheck();
      break;
  }
  browser_callback::OnCallbackSuccess(callback, "");
}

FrameSlot& TavriBrowserHandler::ResultFrameOf(device_probe::CheckType type) {
  switch (type) {
    case device_probe::kCheckSpeaker:
      return speaker_result_frame_;
    case device_probe::kCheckCamera:
      return camera_result_frame_;
    case device_probe::kCheckMicrophone:
      break;
  }
  return mic_result_frame_;
}

// static
void TavriBrowserHandler::CheckResult(
    void* context,
    device_probe::CheckType type,
    const device_probe::DevNameResult* results,
    int count) {
  TAVRI_LOG("check type:%d, devCount:%d", static_cast<int>(type), count);
  std::optional<client::tavri::DeviceCheckPush> push =
      client::tavri::BuildDeviceCheckPush(type, results, count);
  if (!push)
    return;
  auto* handler = static_cast<TavriBrowserHandler*>(context);
  // Posted to the UI thread by the push helper; a null frame drops it.
  browser_callback::CallJSCode(handler->ResultFrameOf(type).Get(),
                               push->function_name, push->params);
}

}  // namespace client::browser::tavri
