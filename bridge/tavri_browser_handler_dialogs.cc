// The chooser functions: the choosers themselves are FileDialog's.
#include "bridge/tavri_browser_handler.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {

// static
void TavriBrowserHandler::AddFileDialogFunctions(FunctionTable& table) {
  // The table pairs a name with a member function, so a renamed string here changes what a caller
  // has to ask for, even if the member keeps its name.
  table.Add("OpenFileDialog", &TavriBrowserHandler::OpenFileDialog);
  table.Add("GetRecordFileDirectory",
            &TavriBrowserHandler::GetRecordFileDirectory);
  table.Add("OpenFileSaveDirectory",
            &TavriBrowserHandler::OpenFileSaveDirectory);
}

// No reply is sent from here: the callback and the frame both go to the dialog object, which takes
// over the answer.
void TavriBrowserHandler::OpenFileDialog(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  file_dialog_->OpenFileSelectionDialog(params, callback, frame);
}

// Shares its folder chooser with OpenFileSaveDirectory; the two calls differ in the completion
// name they pass, which keeps their results apart.
void TavriBrowserHandler::GetRecordFileDirectory(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // The default-made FolderChosen means this handler attaches no step of its own to the choice.
  file_dialog_->OpenFolderSelectionDialog(params, callback, frame,
                                          "GetRecordFileDirectoryComplete",
                                          FileDialog::FolderChosen());
}

void TavriBrowserHandler::OpenFileSaveDirectory(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  file_dialog_->OpenFolderSelectionDialog(params, callback, frame,
                                          "OpenFileSaveDirectoryComplete",
                                          FileDialog::FolderChosen());
}

}  // namespace client::browser::tavri
