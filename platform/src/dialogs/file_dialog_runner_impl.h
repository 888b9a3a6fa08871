// CefFileDialogRunner over the platform's FileChooserDialog.
//
// Threading: UI thread; the callback runs there.
#ifndef PLATFORM_SRC_DIALOGS_FILE_DIALOG_RUNNER_IMPL_H_
#define PLATFORM_SRC_DIALOGS_FILE_DIALOG_RUNNER_IMPL_H_

#include <vector>

#include "include/cef_file_dialog_runner.h"

namespace platform {

class FileDialogRunnerImpl : public CefFileDialogRunner {
 public:
  FileDialogRunnerImpl() = default;
  FileDialogRunnerImpl(const FileDialogRunnerImpl&) = delete;
  FileDialogRunnerImpl& operator=(const FileDialogRunnerImpl&) = delete;

  void RunFileDialog(void* parent_widget,
                     cef_file_dialog_mode_t mode,
                     const CefString& title,
                     const CefString& default_file_path,
                     const std::vector<CefString>& accept_filters,
                     CefRefPtr<CefRunFileDialogCallback> callback) override;
  void Run(void* parent_window,
           cef_file_dialog_mode_t mode,
           const CefString& title,
           const CefString& default_file_path,
           const CefString& filters,
           CefRefPtr<CefFileDialogCallback> callback) override;

  // "image, ppt;pptx" → {"image", "ppt", "pptx"}; empty words are dropped.
  static std::vector<CefString> SplitFilterText(const std::string& text);

 private:
  ~FileDialogRunnerImpl() override = default;

  IMPLEMENT_REFCOUNTING(FileDialogRunnerImpl);
};

// What RunFileDialog does, for callers that already hold the widget.
void RunFileDialogFor(void* parent_widget,
                      cef_file_dialog_mode_t mode,
                      const CefString& title,
                      const CefString& default_file_path,
                      const std::vector<CefString>& accept_filters,
                      CefRefPtr<CefRunFileDialogCallback> callback);

}  // namespace platform

#endif  // PLATFORM_SRC_DIALOGS_FILE_DIALOG_RUNNER_IMPL_H_
