// The answer to a page's file chooser request, handed to the client's
// dialog handler. Answered at most once; released unanswered, it cancels.
//
// Threading: UI thread (it holds the engine's request).
#ifndef PLATFORM_SRC_DIALOGS_FILE_DIALOG_CALLBACK_IMPL_H_
#define PLATFORM_SRC_DIALOGS_FILE_DIALOG_CALLBACK_IMPL_H_

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_dialog_handler.h"

namespace platform {

class FileDialogCallbackImpl : public CefFileDialogCallback {
 public:
  explicit FileDialogCallbackImpl(GRefPtr<WebKitFileChooserRequest> request);
  FileDialogCallbackImpl(const FileDialogCallbackImpl&) = delete;
  FileDialogCallbackImpl& operator=(const FileDialogCallbackImpl&) = delete;

  void Continue(const std::vector<CefString>& file_paths) override;
  void Cancel() override;

  // Takes the request back (the client declined it); later calls do
  // nothing.
  GRefPtr<WebKitFileChooserRequest> TakeRequest();

  // Gives |paths| to |request|; only absolute ones count, none cancels.
  static void Answer(WebKitFileChooserRequest* request,
                     const std::vector<std::string>& paths);

 private:
  ~FileDialogCallbackImpl() override;

  GRefPtr<WebKitFileChooserRequest> request_;

  IMPLEMENT_REFCOUNTING(FileDialogCallbackImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_DIALOGS_FILE_DIALOG_CALLBACK_IMPL_H_
