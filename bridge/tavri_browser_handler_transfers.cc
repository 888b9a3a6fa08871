// The recording upload and study-material functions: the work is the
// transfer services' (FileUploader, StudyMaterialsDownloader), which push
// their outcomes to the frame that asked.
#include "bridge/browser_callback.h"
#include "bridge/tavri_browser_handler.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {
namespace {

// Whether a study-material batch runs, for the window's close flow.
void SetDownloadingStudyMaterials(bool downloading) {
  if (MainContext* context = MainContext::Get())
    context->SetDownloadingSM(downloading);
}

}  // namespace

// static
void TavriBrowserHandler::AddTransferFunctions(FunctionTable& table) {
  table.Add("StartUploadFile", &TavriBrowserHandler::StartUploadFile);
  table.Add("CancelUploadFile", &TavriBrowserHandler::CancelUploadFile);
  table.Add("StartDownloadStudyMaterials",
            &TavriBrowserHandler::StartDownloadStudyMaterials);
  table.Add("StopDownloadStudyMaterials",
            &TavriBrowserHandler::StopDownloadStudyMaterials);
}

void TavriBrowserHandler::CreateTransferServices() {
  const PagePush push = base::BindRepeating(&browser_callback::CallJSCode);
  MainContext* context = MainContext::Get();
  file_uploader_ = new FileUploader(browser_, task_runner_,
                                    context && context->IsTest(), push);
  study_materials_downloader_ = new StudyMaterialsDownloader(
      browser_, task_runner_, push,
      base::BindRepeating(&SetDownloadingStudyMaterials));
}

// static
void TavriBrowserHandler::StopTransfers(
    CefRefPtr<FileUploader> uploader,
    CefRefPtr<StudyMaterialsDownloader> downloader) {
  if (uploader)
    uploader->Shutdown();
  if (downloader)
    downloader->StopDownloading(nullptr);
}

void TavriBrowserHandler::StartUploadFile(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // The outcome, a refusal included, comes as "UploadFileComplete".
  file_uploader_->Start(params, frame);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::CancelUploadFile(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  file_uploader_->Cancel(params->GetInt("id"));
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::StartDownloadStudyMaterials(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (!params->HasKey("files_list")) {
    TAVRI_LOG("Has no key: files_list");
    browser_callback::OnCallbackFail(callback, "Has no key: files_list", -1);
    return;
  }
  // The list as it is now: the page may change its own copy meanwhile.
  CefRefPtr<CefListValue> files_list =
      params->Copy(false)->GetList("files_list");
  // The chooser replies and pushes nothing itself: the outcome is the
  // downloader's push.
  file_dialog_->OpenFolderSelectionDialog(
      params, callback, frame, CefString(),
      base::BindOnce(
          [](CefRefPtr<StudyMaterialsDownloader> downloader,
             CefRefPtr<CefListValue> files_list, CefRefPtr<CefFrame> frame,
             const CefString& folder) {
            downloader->StartDownloading(files_list, folder, frame);
          },
          study_materials_downloader_, files_list, frame));
  // The chooser has replied already; this second reply goes nowhere.
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::StopDownloadStudyMaterials(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  study_materials_downloader_->StopDownloading(frame);
  browser_callback::OnCallbackSuccess(callback, "");
}

}  // namespace client::browser::tavri
