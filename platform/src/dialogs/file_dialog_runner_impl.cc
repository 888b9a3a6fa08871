#include "src/dialogs/file_dialog_runner_impl.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "src/dialogs/file_chooser_dialog.h"

namespace platform {

void RunFileDialogFor(void* parent_widget,
                      cef_file_dialog_mode_t mode,
                      const CefString& title,
                      const CefString& default_file_path,
                      const std::vector<CefString>& accept_filters,
                      CefRefPtr<CefRunFileDialogCallback> callback) {
  FileChooserOptions options;
  options.parent = parent_widget && GTK_IS_WIDGET(parent_widget)
                       ? GTK_WIDGET(parent_widget)
                       : nullptr;
  options.mode = mode;
  options.title = title.ToString();
  options.default_path = default_file_path.ToString();
  for (const CefString& filter : accept_filters)
    options.accept_filters.push_back(filter.ToString());
  FileChooserDialog::Show(options, [callback](std::vector<std::string> paths) {
    if (!callback)
      return;
    std::vector<CefString> result(paths.begin(), paths.end());
    callback->OnFileDialogDismissed(result);
  });
}

void FileDialogRunnerImpl::RunFileDialog(
    void* parent_widget,
    cef_file_dialog_mode_t mode,
    const CefString& title,
    const CefString& default_file_path,
    const std::vector<CefString>& accept_filters,
    CefRefPtr<CefRunFileDialogCallback> callback) {
  RunFileDialogFor(parent_widget, mode, title, default_file_path,
                   accept_filters, std::move(callback));
}

}  // namespace platform

// static
CefRefPtr<CefFileDialogRunner> CefFileDialogRunner::Create() {
  if (!gdk_display_get_default())
    return nullptr;
  return new platform::FileDialogRunnerImpl();
}
