// The query handler of one client handler's browsers: the native side of
// window.cefQuery. A request is a JSON envelope (request_envelope.h); its
// "funcName" picks a function of the table (function_table.h), which runs
// on the client handler's task thread ("BrowserTaskThread") with the
// request's params, the query's callback and the frame that asked. Every
// reply and push goes through browser_callback.h. The handler also owns
// the native services those functions use and starts the once-per-process
// start-up work.
//
// Only frames the bridge trusts are served (trusted_frame.h): any other
// frame gets the failure "Untrusted origin" with code -1 and a log line
// naming its origin alone, and its function never runs.
//
// Threading: made and started on the UI thread, where the router also calls
// OnQuery; OnQuery only checks the frame and posts the request. Parsing the
// request and every table function run on the task thread, one at a time
// in the order the queries came; functions that touch windows or browsers
// post that part to the UI thread. Each task posted to the task thread
// holds a reference, so the handler outlives the work queued for it. The
// client handler releases it on the task thread behind those tasks, where
// the destructor queues the handler's last work (the upload of the
// session's logs).
#ifndef BRIDGE_TAVRI_BROWSER_HANDLER_H_
#define BRIDGE_TAVRI_BROWSER_HANDLER_H_

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/file_dialog.h"
#include "bridge/frame_slot.h"
#include "bridge/function_table.h"
#include "bridge/screen_relay_library.h"
#include "bridge/tavri_security_lock.h"
#include "helpers/device_probe/device_probe_interface.h"
#include "include/cef_browser.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"
#include "sysinfo/tavri_sys_info.h"
#include "transfer/file_uploader.h"
#include "transfer/study_materials_downloader.h"
#include "updater/tavri_updater.h"

namespace client::browser::tavri {

class TavriBrowserHandler : public CefMessageRouterBrowserSide::Handler,
                            public CefBaseRefCounted {
 public:
  using Callback = CefMessageRouterBrowserSide::Callback;

  // The short product name every log upload names.
  static constexpr char kProduct[] = "zelvo";
  // Leaving a class uploads the logs this long afterwards.
  static constexpr int64_t kLeaveClassUploadDelayMs = 10000;
  // The login report leaves this long after the start-up work.
  static constexpr int64_t kLoginReportDelayMs = 3000;

  // |task_runner| runs the table functions (the client handler's task
  // thread). UI thread.
  TavriBrowserHandler(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefTaskRunner> task_runner);
  TavriBrowserHandler(const TavriBrowserHandler&) = delete;
  TavriBrowserHandler& operator=(const TavriBrowserHandler&) = delete;

  // CefMessageRouterBrowserSide::Handler (UI thread). Always true: every
  // query gets its answer from here.
  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64_t query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override;

  // The start-up work, once per process (for the first browser's handler);
  // moves itself to the task thread.
  void StartUp();

  // The names the table serves, for checks.
  std::vector<std::string> FunctionNames() const {
    return function_table_.Names();
  }

 private:
  ~TavriBrowserHandler() override;

  // Each group of table functions adds its names from its own file.
  void FillFunctionTable();
  static void AddCoreFunctions(FunctionTable& table);
  static void AddUserFunctions(FunctionTable& table);
  static void AddLockFunctions(FunctionTable& table);
  static void AddWindowFunctions(FunctionTable& table);
  static void AddDeviceFunctions(FunctionTable& table);
  static void AddScreenRelayFunctions(FunctionTable& table);
  static void AddFileDialogFunctions(FunctionTable& table);
  static void AddMachineFunctions(FunctionTable& table);
  static void AddSysInfoFunctions(FunctionTable& table);
  static void AddTransferFunctions(FunctionTable& table);
  static void AddUpdaterFunctions(FunctionTable& table);

  // The client and the patch updater (tavri_browser_handler_updater.cc):
  // made by the constructor, started by StartUp, stopped by the destructor.
  void MakeUpdaters();
  void StartUpUpdaters();
  void ReleaseUpdaters();

  // Task thread: parses |request| and runs its function.
  void Dispatch(const CefString& request,
                CefRefPtr<Callback> callback,
                CefRefPtr<CefFrame> frame);
  // Task thread: queues UploadLogs for the user and class set by
  // "SetLogInfo" (copied now), |delay_ms| from now.
  void PostLogUpload(bool upload_all, int64_t delay_ms);
  // FileLogger::UploadLogs of this system's uploads; blocks on the network,
  // so only the task thread calls it.
  static void UploadLogs(const std::string& user_number,
                         const std::string& class_id,
                         bool upload_all);

  // Task thread, once per process: collects the machine's facts and queues
  // the login report (tavri_browser_handler_sysinfo.cc).
  void StartSysInfoWork();
  // Task thread: the enter-room report of the user "SetLogInfo" named.
  void ReportEnterRoom(int user_role);

  // Table functions; task thread. Core (tavri_browser_handler.cc):
  void RegisterBrowserJSCallback(const CefRefPtr<CefDictionaryValue>& params,
                                 const CefRefPtr<Callback>& callback,
                                 const CefRefPtr<CefFrame>& frame);
  void RunCNE(const CefRefPtr<CefDictionaryValue>& params,
              const CefRefPtr<Callback>& callback,
              const CefRefPtr<CefFrame>& frame);
  // The user and the classroom (tavri_browser_handler_user.cc):
  void SetLogInfo(const CefRefPtr<CefDictionaryValue>& params,
                  const CefRefPtr<Callback>& callback,
                  const CefRefPtr<CefFrame>& frame);
  void SetEnterClass(const CefRefPtr<CefDictionaryValue>& params,
                     const CefRefPtr<Callback>& callback,
                     const CefRefPtr<CefFrame>& frame);
  void DoUpLoad(const CefRefPtr<CefDictionaryValue>& params,
                const CefRefPtr<Callback>& callback,
                const CefRefPtr<CefFrame>& frame);
  // The security lock (tavri_browser_handler_lock.cc):
  void LockCef(const CefRefPtr<CefDictionaryValue>& params,
               const CefRefPtr<Callback>& callback,
               const CefRefPtr<CefFrame>& frame);
  void UnLockCef(const CefRefPtr<CefDictionaryValue>& params,
                 const CefRefPtr<Callback>& callback,
                 const CefRefPtr<CefFrame>& frame);
  void GetLockStatus(const CefRefPtr<CefDictionaryValue>& params,
                     const CefRefPtr<Callback>& callback,
                     const CefRefPtr<CefFrame>& frame);
  // The machine (tavri_browser_handler_sysinfo.cc):
  void GetSystemInfo(const CefRefPtr<CefDictionaryValue>& params,
                     const CefRefPtr<Callback>& callback,
                     const CefRefPtr<CefFrame>& frame);
  void GetUserSystemInfo(const CefRefPtr<CefDictionaryValue>& params,
                         const CefRefPtr<Callback>& callback,
                         const CefRefPtr<CefFrame>& frame);
  // The window and the browser (tavri_browser_handler_window.cc):
  void ToggleFullScreen(const CefRefPtr<CefDictionaryValue>& params,
                        const CefRefPtr<Callback>& callback,
                        const CefRefPtr<CefFrame>& frame);
  void NotifyWindowClose(const CefRefPtr<CefDictionaryValue>& params,
                         const CefRefPtr<Callback>& callback,
                         const CefRefPtr<CefFrame>& frame);
  void Shutdown(const CefRefPtr<CefDictionaryValue>& params,
                const CefRefPtr<Callback>& callback,
                const CefRefPtr<CefFrame>& frame);
  void GoBack(const CefRefPtr<CefDictionaryValue>& params,
              const CefRefPtr<Callback>& callback,
              const CefRefPtr<CefFrame>& frame);
  void ReloadIgnoreCache(const CefRefPtr<CefDictionaryValue>& params,
                         const CefRefPtr<Callback>& callback,
                         const CefRefPtr<CefFrame>& frame);
  void ShowDevTools(const CefRefPtr<CefDictionaryValue>& params,
                    const CefRefPtr<Callback>& callback,
                    const CefRefPtr<CefFrame>& frame);
  void ShowCefTitleBar(const CefRefPtr<CefDictionaryValue>& params,
                       const CefRefPtr<Callback>& callback,
                       const CefRefPtr<CefFrame>& frame);
  void ChangeTitleBarColor(const CefRefPtr<CefDictionaryValue>& params,
                           const CefRefPtr<Callback>& callback,
                           const CefRefPtr<CefFrame>& frame);
  void GetNativeWindowHandle(const CefRefPtr<CefDictionaryValue>& params,
                             const CefRefPtr<Callback>& callback,
                             const CefRefPtr<CefFrame>& frame);
  void GetDisplayList(const CefRefPtr<CefDictionaryValue>& params,
                      const CefRefPtr<Callback>& callback,
                      const CefRefPtr<CefFrame>& frame);
  // Device checks (tavri_browser_handler_devices.cc):
  void CheckMic(const CefRefPtr<CefDictionaryValue>& params,
                const CefRefPtr<Callback>& callback,
                const CefRefPtr<CefFrame>& frame);
  void CheckSpeaker(const CefRefPtr<CefDictionaryValue>& params,
                    const CefRefPtr<Callback>& callback,
                    const CefRefPtr<CefFrame>& frame);
  void CheckCamera(const CefRefPtr<CefDictionaryValue>& params,
                   const CefRefPtr<Callback>& callback,
                   const CefRefPtr<CefFrame>& frame);
  void CancelCheck(const CefRefPtr<CefDictionaryValue>& params,
                   const CefRefPtr<Callback>& callback,
                   const CefRefPtr<CefFrame>& frame);
  // The screen relay window (tavri_browser_handler_relay.cc):
  void ShowDesktopWindow(const CefRefPtr<CefDictionaryValue>& params,
                         const CefRefPtr<Callback>& callback,
                         const CefRefPtr<CefFrame>& frame);

  // The device probe's results, on the probe's thread; |context| is the
  // handler, which frees the probe (waiting for its thread) before it goes.
  static void CheckResult(void* context,
                          device_probe::CheckType type,
                          const device_probe::DevNameResult* results,
                          int count);
  // The relay window's area, on the UI thread; |context| is the handler,
  // which closes the window (so that no call follows) before it goes.
  static void PosCallback(float x,
                          float y,
                          float w,
                          float h,
                          unsigned screen_id,
                          void* context);
  // Starts a check of |type| for |frame|'s page and replies.
  void StartCheck(device_probe::CheckType type,
                  const CefRefPtr<Callback>& callback,
                  const CefRefPtr<CefFrame>& frame);
  FrameSlot& ResultFrameOf(device_probe::CheckType type);
  // Closes the relay window if this handler showed it last.
  void CloseScreenRelay();

  // The choosers (tavri_browser_handler_dialogs.cc):
  void OpenFileDialog(const CefRefPtr<CefDictionaryValue>& params,
                      const CefRefPtr<Callback>& callback,
                      const CefRefPtr<CefFrame>& frame);
  void GetRecordFileDirectory(const CefRefPtr<CefDictionaryValue>& params,
                              const CefRefPtr<Callback>& callback,
                              const CefRefPtr<CefFrame>& frame);
  void OpenFileSaveDirectory(const CefRefPtr<CefDictionaryValue>& params,
                             const CefRefPtr<Callback>& callback,
                             const CefRefPtr<CefFrame>& frame);

  // The machine (tavri_browser_handler_machine.cc):
  void OpenEyeCareModel(const CefRefPtr<CefDictionaryValue>& params,
                        const CefRefPtr<Callback>& callback,
                        const CefRefPtr<CefFrame>& frame);
  void CloseEyeCareModel(const CefRefPtr<CefDictionaryValue>& params,
                         const CefRefPtr<Callback>& callback,
                         const CefRefPtr<CefFrame>& frame);
  void DisableSleep(const CefRefPtr<CefDictionaryValue>& params,
                    const CefRefPtr<Callback>& callback,
                    const CefRefPtr<CefFrame>& frame);
  void GetFileSaveDirectory(const CefRefPtr<CefDictionaryValue>& params,
                            const CefRefPtr<Callback>& callback,
                            const CefRefPtr<CefFrame>& frame);
  void ClearCache(const CefRefPtr<CefDictionaryValue>& params,
                  const CefRefPtr<Callback>& callback,
                  const CefRefPtr<CefFrame>& frame);
  void CheckDNS(const CefRefPtr<CefDictionaryValue>& params,
                const CefRefPtr<Callback>& callback,
                const CefRefPtr<CefFrame>& frame);
  void FixDnsServer(const CefRefPtr<CefDictionaryValue>& params,
                    const CefRefPtr<Callback>& callback,
                    const CefRefPtr<CefFrame>& frame);
  void PopupFileFolder(const CefRefPtr<CefDictionaryValue>& params,
                       const CefRefPtr<Callback>& callback,
                       const CefRefPtr<CefFrame>& frame);
  void CreateFolder(const CefRefPtr<CefDictionaryValue>& params,
                    const CefRefPtr<Callback>& callback,
                    const CefRefPtr<CefFrame>& frame);
  void DecodeBase64AndSave(const CefRefPtr<CefDictionaryValue>& params,
                           const CefRefPtr<Callback>& callback,
                           const CefRefPtr<CefFrame>& frame);
  void OpenImageFile(const CefRefPtr<CefDictionaryValue>& params,
                     const CefRefPtr<Callback>& callback,
                     const CefRefPtr<CefFrame>& frame);
  void ResetScreenCaptureAuth(const CefRefPtr<CefDictionaryValue>& params,
                              const CefRefPtr<Callback>& callback,
                              const CefRefPtr<CefFrame>& frame);
  void StartCaptureProcessAudio(const CefRefPtr<CefDictionaryValue>& params,
                                const CefRefPtr<Callback>& callback,
                                const CefRefPtr<CefFrame>& frame);
  void StopCaptureProcessAudio(const CefRefPtr<CefDictionaryValue>& params,
                               const CefRefPtr<Callback>& callback,
                               const CefRefPtr<CefFrame>& frame);
  void GetNvidiaInfo(const CefRefPtr<CefDictionaryValue>& params,
                     const CefRefPtr<Callback>& callback,
                     const CefRefPtr<CefFrame>& frame);
  void StartDownloadRVCRes(const CefRefPtr<CefDictionaryValue>& params,
                           const CefRefPtr<Callback>& callback,
                           const CefRefPtr<CefFrame>& frame);
  void StopDownloadRVCRes(const CefRefPtr<CefDictionaryValue>& params,
                          const CefRefPtr<Callback>& callback,
                          const CefRefPtr<CefFrame>& frame);
  // Recordings and study materials (tavri_browser_handler_transfers.cc):
  void StartUploadFile(const CefRefPtr<CefDictionaryValue>& params,
                       const CefRefPtr<Callback>& callback,
                       const CefRefPtr<CefFrame>& frame);
  void CancelUploadFile(const CefRefPtr<CefDictionaryValue>& params,
                        const CefRefPtr<Callback>& callback,
                        const CefRefPtr<CefFrame>& frame);
  void StartDownloadStudyMaterials(const CefRefPtr<CefDictionaryValue>& params,
                                   const CefRefPtr<Callback>& callback,
                                   const CefRefPtr<CefFrame>& frame);
  void StopDownloadStudyMaterials(const CefRefPtr<CefDictionaryValue>& params,
                                  const CefRefPtr<Callback>& callback,
                                  const CefRefPtr<CefFrame>& frame);
  // Makes the transfer services; their transfers stop with StopTransfers.
  void CreateTransferServices();
  // Stops every upload and download of the services without telling the
  // page (the handler's end); the task thread.
  static void StopTransfers(CefRefPtr<FileUploader> uploader,
                            CefRefPtr<StudyMaterialsDownloader> downloader);

  // The updaters (tavri_browser_handler_updater.cc):
  void GetVersion(const CefRefPtr<CefDictionaryValue>& params,
                  const CefRefPtr<Callback>& callback,
                  const CefRefPtr<CefFrame>& frame);
  void GetSrvVersion(const CefRefPtr<CefDictionaryValue>& params,
                     const CefRefPtr<Callback>& callback,
                     const CefRefPtr<CefFrame>& frame);
  void CheckUpdate(const CefRefPtr<CefDictionaryValue>& params,
                   const CefRefPtr<Callback>& callback,
                   const CefRefPtr<CefFrame>& frame);
  void UpdateCef(const CefRefPtr<CefDictionaryValue>& params,
                 const CefRefPtr<Callback>& callback,
                 const CefRefPtr<CefFrame>& frame);
  void InstallNewClient(const CefRefPtr<CefDictionaryValue>& params,
                        const CefRefPtr<Callback>& callback,
                        const CefRefPtr<CefFrame>& frame);

  // Whether the user was in a class before this "SetEnterClass": what this
  // handler last told the main context, which applies it on the UI thread
  // and may not have done so yet; before that, the main context's state.
  bool WasInClass();

  CefRefPtr<CefBrowser> browser_;
  FunctionTable function_table_;
  const CefRefPtr<CefTaskRunner> task_runner_;

  // Task thread from here on.
  // The page's persistent callback for later notifications.
  CefRefPtr<Callback> persistent_js_callback_;

  // Services, one reference each.
  // The machine's facts that update checks send.
  CefRefPtr<UpdateMachineInfo> update_machine_info_;
  CefRefPtr<TavriUpdater> client_updater_;
  CefRefPtr<TavriUpdater> patch_updater_;
  CefRefPtr<TavriSecurityLock> security_lock_;
  // Null when the library made none. Freed first when the handler goes.
  device_probe::DeviceProbeInterface* device_probe_ = nullptr;
  // Frames the checks' results go to, by kind; read on the probe's thread.
  FrameSlot mic_result_frame_;
  FrameSlot speaker_result_frame_;
  FrameSlot camera_result_frame_;
  // The relay window's library, and the frame its positions go to (read
  // on the UI thread).
  ScreenRelayLibrary screen_relay_;
  FrameSlot screen_relay_frame_;
  CefRefPtr<FileDialog> file_dialog_;
  CefRefPtr<TavriSysInfo> sys_info_;
  CefRefPtr<FileUploader> file_uploader_;
  CefRefPtr<StudyMaterialsDownloader> study_materials_downloader_;

  // Who uses the page ("SetLogInfo"), for log uploads.
  std::string class_id_ = "0000";
  std::string user_number_;
  std::string user_name_;
  // The class state this handler last set in the main context.
  std::optional<bool> entered_class_;

  // Set by the first StartUp of the process.
  static std::atomic<bool> start_up_called_;

  IMPLEMENT_REFCOUNTING(TavriBrowserHandler);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_TAVRI_BROWSER_HANDLER_H_
