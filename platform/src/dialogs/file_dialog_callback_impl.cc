/*
 * Passes the client's choice of files to a WebKit file chooser request. Continue, Cancel and the
 * destructor first take the request out of the object through TakeRequest, so whichever comes
 * first settles it and the others find null.
 */
#include "src/dialogs/file_dialog_callback_impl.h"

#include <utility>

namespace platform {

FileDialogCallbackImpl::FileDialogCallbackImpl(
    GRefPtr<WebKitFileChooserRequest> request)
    : request_(std::move(request)) {}

FileDialogCallbackImpl::~FileDialogCallbackImpl() {
  Cancel();
}

void FileDialogCallbackImpl::Continue(
    const std::vector<CefString>& file_paths) {
  GRefPtr<WebKitFileChooserRequest> request = TakeRequest();
  if (!request)
    return;
  std::vector<std::string> paths;
  paths.reserve(file_paths.size());
  for (const CefString& path : file_paths)
    paths.push_back(path.ToString());
  Answer(request.get(), paths);
}

void FileDialogCallbackImpl::Cancel() {
  GRefPtr<WebKitFileChooserRequest> request = TakeRequest();
  if (request)
    webkit_file_chooser_request_cancel(request.get());
}

GRefPtr<WebKitFileChooserRequest> FileDialogCallbackImpl::TakeRequest() {
  // The answer-once rule rests on this move leaving |request_| null.
  return std::move(request_);
}

// static
void FileDialogCallbackImpl::Answer(WebKitFileChooserRequest* request,
                                    const std::vector<std::string>& paths) {
  // These pointers borrow from |paths|, which must stay unchanged until the request has been given
  // them.
  std::vector<const char*> files;
  for (const std::string& path : paths) {
    if (g_path_is_absolute(path.c_str()))
      files.push_back(path.c_str());
  }
  if (files.empty()) {
    webkit_file_chooser_request_cancel(request);
    return;
  }
  // WebKit expects a null-terminated array, so the end mark is added after the check for an empty
  // list.
  files.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, files.data());
}

}  // namespace platform
