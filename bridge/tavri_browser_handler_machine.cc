// The functions through which the page reaches the machine: the eye-care
// tint, keeping the session awake, the cache, the network check, the
// page's files and folders, the desktop's programs, the audio capture
// switch and a few that answer at once. Everything here runs on the task
// thread and waits a limited time at most (the display helper, the session
// bus, the probes); only closing the window goes to the UI thread.
#include "bridge/browser_callback.h"
#include "bridge/dns_check.h"
#include "bridge/machine_files.h"
#include "bridge/tavri_browser_handler.h"
#include "bridge/window_op.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_stream.h"
#include "util/cache_folders.h"
#include "util/eye_care.h"
#include "util/keep_awake.h"
#include "util/system_integration.h"

namespace client::browser::tavri {
namespace {

// The one capture type whose audio the page takes: the client's own.
constexpr int kCaptureOwnAudio = 4;
// The network check's code when a host was not reached.
constexpr int kHostUnreached = 2;

// Turns the outcome of a file operation into the page's answer. Code 0 is success and sends an
// empty string, so a message set beside it is dropped; any other code goes out as a failure with
// its message. A reply with code -1 and message "x", for example, becomes OnCallbackFail(callback,
// "x", -1).
void Reply(const CefRefPtr<CefMessageRouterBrowserSide::Callback>& callback,
           const FunctionReply& reply) {
  if (reply.code == 0)
    browser_callback::OnCallbackSuccess(callback, "");
  else
    browser_callback::OnCallbackFail(callback, reply.message, reply.code);
}

}  // namespace

// static
void TavriBrowserHandler::AddMachineFunctions(FunctionTable& table) {
  table.Add("OpenEyeCareModel", &TavriBrowserHandler::OpenEyeCareModel);
  table.Add("CloseEyeCareModel", &TavriBrowserHandler::CloseEyeCareModel);
  table.Add("DisableSleep", &TavriBrowserHandler::DisableSleep);
  table.Add("GetFileSaveDirectory", &TavriBrowserHandler::GetFileSaveDirectory);
  table.Add("ClearCache", &TavriBrowserHandler::ClearCache);
  table.Add("CheckDNS", &TavriBrowserHandler::CheckDNS);
  table.Add("FixDnsServer", &TavriBrowserHandler::FixDnsServer);
  table.Add("PopupFileFolder", &TavriBrowserHandler::PopupFileFolder);
  table.Add("DecodeBase64AndSave", &TavriBrowserHandler::DecodeBase64AndSave);
  table.Add("OpenImageFile", &TavriBrowserHandler::OpenImageFile);
  // These three names are registered although their members do no work, so a page that calls them
  // still gets a definite answer.
  table.Add("GetNvidiaInfo", &TavriBrowserHandler::GetNvidiaInfo);
  table.Add("StartDownloadRVCRes", &TavriBrowserHandler::StartDownloadRVCRes);
  table.Add("StopDownloadRVCRes", &TavriBrowserHandler::StopDownloadRVCRes);
  table.Add("StartCaptureProcessAudio",
            &TavriBrowserHandler::StartCaptureProcessAudio);
  table.Add("StopCaptureProcessAudio",
            &TavriBrowserHandler::StopCaptureProcessAudio);
  table.Add("CreateFolder", &TavriBrowserHandler::CreateFolder);
  table.Add("ResetScreenCaptureAuth",
            &TavriBrowserHandler::ResetScreenCaptureAuth);
}

// The page hears success whether or not the tint was applied; the outcome goes to the log alone,
// so look there when the screen stays unchanged.
void TavriBrowserHandler::OpenEyeCareModel(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  const bool tinted = tavri_util::OpenEyeCare();
  TAVRI_LOG("OpenEyeCare:%d", tinted);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::CloseEyeCareModel(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  tavri_util::CloseEyeCare();
  browser_callback::OnCallbackSuccess(callback, "");
}

// One function serves both directions: enable true asks for the session to stay awake, false lets
// it sleep again. A missing "enable" reads as false in CEF and so counts as letting it sleep. The
// outcome is logged and does not change the reply.
void TavriBrowserHandler::DisableSleep(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  const bool enable = params->GetBool("enable");
  TAVRI_LOG("enable:%d", enable);
  // Whether the session keeps awake now (or, for false, that it may sleep).
  const bool done = tavri_util::DisableSleep(enable);
  TAVRI_LOG("DisableSleep:%d", done);
  browser_callback::OnCallbackSuccess(callback, "");
}

// Answers with a dictionary rather than a plain string, so the page reads the folder from the
// "fileDir" key.
void TavriBrowserHandler::GetFileSaveDirectory(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  data->SetString("fileDir", MachineFiles::GetFileSaveDirectory());
  browser_callback::OnCallbackSuccess(callback, data);
}

// Deletes nothing itself: it leaves a marker file and then closes the window. The callback is
// handed to WindowClose, so no reply is sent here.
void TavriBrowserHandler::ClearCache(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // The next start empties the cache when it finds this marker.
  CefRefPtr<CefStreamWriter> marker =
      CefStreamWriter::CreateForFile(GetCacheClearMarkerPath());
  // A marker that could not be created is logged and the window closes all the same; without the
  // marker the next start has no sign to empty the cache.
  if (!marker)
    TAVRI_LOG("cannot write the cache-clearing marker");
  // Dropping the reference releases the writer, and with it the open file, before the close of the
  // window begins. The marker's existence is what counts, so nothing is written into it.
  marker = nullptr;
  window_op::WindowClose(browser_, callback);
}

// The lookup runs to its end before the reply, so later work on the task thread waits for it. The
// page receives result.data in both outcomes: with success if all hosts resolved, otherwise as a
// failure with code 2.
void TavriBrowserHandler::CheckDNS(const CefRefPtr<CefDictionaryValue>& params,
                                   const CefRefPtr<Callback>& callback,
                                   const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  DnsCheck::Result result = DnsCheck::Run(DnsCheck::Hosts(params));
  if (result.all_resolved)
    browser_callback::OnCallbackSuccess(callback, result.data);
  else
    browser_callback::OnCallbackFail(callback, result.data, kHostUnreached);
}

// Changes no network setting. It reports success with an empty "adapters" list, so a page that
// walks the list finds the key present and zero entries in it.
void TavriBrowserHandler::FixDnsServer(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  data->SetList("adapters", CefListValue::Create());
  browser_callback::OnCallbackSuccess(callback, data);
}

void TavriBrowserHandler::PopupFileFolder(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // A missing "path" reads as an empty string in CEF, which is then passed on like any other path.
  const std::string path = params->GetString("path").ToString();
  // The file manager is not waited for; a path that is not there is told.
  if (!tavri_util::PopupFileFolder(path)) {
    TAVRI_LOG("no such path");
    browser_callback::OnCallbackFail(callback, "Path not found", -1);
    return;
  }
  browser_callback::OnCallbackSuccess(callback, "");
}

// The outcome, including the error code and text, comes from MachineFiles and passes through Reply
// unchanged.
void TavriBrowserHandler::CreateFolder(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  Reply(callback,
        MachineFiles::CreateFolder(params->GetString("path").ToString()));
}

// The encoded content arrives whole in the params, so it is held in memory as a string while the
// file is written. Reply then passes on the outcome.
void TavriBrowserHandler::DecodeBase64AndSave(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  Reply(callback, MachineFiles::DecodeBase64AndSave(
                      params->GetString("base64").ToString(),
                      params->GetString("filePath").ToString()));
}

void TavriBrowserHandler::OpenImageFile(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // One false result covers both a file that is no image and a missing viewer, so the page gets
  // the same message and code -1 for either.
  if (!tavri_util::OpenImageFile(params->GetString("filePath"))) {
    TAVRI_LOG("not an image file, or no viewer for it");
    browser_callback::OnCallbackFail(callback, "Open image file failed", -1);
    return;
  }
  browser_callback::OnCallbackSuccess(callback, "");
}

// True from the helper means there was no grant to remove, not that one was removed; the page sees
// plain success, and the log line tells the difference.
void TavriBrowserHandler::ResetScreenCaptureAuth(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (!tavri_util::ResetScreenCaptureAuth()) {
    browser_callback::OnCallbackFail(callback,
                                     "Reset screen capture auth failed", -1);
    return;
  }
  TAVRI_LOG(
      "nothing to reset: this desktop keeps no screen-capture grant per "
      "application");
  browser_callback::OnCallbackSuccess(callback, "");
}

// Switches the capture on for type 4 alone. Type 1, for example, is logged and has no further
// effect, and so is a missing "type", which CEF reads as 0. The main context may be absent, hence
// the null check before the switch.
void TavriBrowserHandler::StartCaptureProcessAudio(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  const int type = params->GetInt("type");
  TAVRI_LOG("type:%d", type);
  // No reply: the query stays pending until the page drops it.
  if (type == kCaptureOwnAudio && MainContext::Get())
    MainContext::Get()->SetCaptureAudio(true);
}

// Takes no type: it switches the capture off whatever the params hold. As with the start function,
// the callback is left unanswered here.
void TavriBrowserHandler::StopCaptureProcessAudio(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (MainContext::Get())
    MainContext::Get()->SetCaptureAudio(false);
}

// Reads no params and queries no hardware: the answer is the same failure with code -1 on any
// machine.
void TavriBrowserHandler::GetNvidiaInfo(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  browser_callback::OnCallbackFail(callback, "GetNvidiaInfo failed", -1);
}

// Starts no transfer, so the success here means that the call was taken, not that any resource is
// present afterwards.
void TavriBrowserHandler::StartDownloadRVCRes(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  browser_callback::OnCallbackSuccess(callback, "");
}

// With no download begun by the start function there is nothing to stop, and the call can be made
// at any time, even without a start before it.
void TavriBrowserHandler::StopDownloadRVCRes(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  browser_callback::OnCallbackSuccess(callback, "");
}

}  // namespace client::browser::tavri
