/*
 * Runs file dialogs for two kinds of caller and converts between CEF strings and the chooser's
 * options. RunFileDialog takes a ready list of filters and reports to a dismissal callback. Run
 * takes the filters as one text, splits it, and wraps its continue-or-cancel callback in an
 * adapter, so both end in RunFileDialogFor. The call returns while the dialog is still open.
 */
#include "src/dialogs/file_dialog_runner_impl.h"

#include "include/base/thread_checks.h"
#include "include/cef_dialog_handler.h"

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
  // The type check reads the object behind the pointer, so null is ruled out first; a non-null
  // pointer must refer to a live GObject. One that is no widget gives a dialog without a parent.
  options.parent = parent_widget && GTK_IS_WIDGET(parent_widget)
                       ? GTK_WIDGET(parent_widget)
                       : nullptr;
  options.mode = mode;
  options.title = title.ToString();
  options.default_path = default_file_path.ToString();
  for (const CefString& filter : accept_filters)
    options.accept_filters.push_back(filter.ToString());
  // The lambda's copy of |callback| keeps it referenced until the chooser has finished. With a
  // null callback the dialog still shows and its result is dropped.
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
  REQUIRE_UI_THREAD();
  RunFileDialogFor(parent_widget, mode, title, default_file_path,
                   accept_filters, std::move(callback));
}

std::vector<CefString> FileDialogRunnerImpl::SplitFilterText(
    const std::string& text) {
  std::vector<CefString> words;
  std::string word;
  // Trims only the ends of a word: " a b ;, c" gives "a b" (begin 1, end 3, so 3 characters) and
  // "c". The blank stretch between the separators finds no character and adds nothing.
  auto flush = [&words, &word] {
    const size_t begin = word.find_first_not_of(" \t");
    const size_t end = word.find_last_not_of(" \t");
    if (begin != std::string::npos)
      words.push_back(word.substr(begin, end - begin + 1));
    word.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';')
      flush();
    else
      word += c;
  }
  // The last word has no separator after it to flush it.
  flush();
  return words;
}

namespace {

// Hands the chooser's answer to a page's file input.
class PageInputAnswer : public CefRunFileDialogCallback {
 public:
  explicit PageInputAnswer(CefRefPtr<CefFileDialogCallback> callback)
      : callback_(std::move(callback)) {}

  void OnFileDialogDismissed(
      const std::vector<CefString>& file_paths) override {
    if (!callback_)
      return;
    // An empty list is how the chooser reports a cancelled dialog.
    if (file_paths.empty())
      callback_->Cancel();
    else
      callback_->Continue(file_paths);
    // Drops the reference and makes a second dismissal do nothing.
    callback_ = nullptr;
  }

 private:
  ~PageInputAnswer() override = default;

  CefRefPtr<CefFileDialogCallback> callback_;

  IMPLEMENT_REFCOUNTING(PageInputAnswer);
};

}  // namespace

void FileDialogRunnerImpl::Run(void* parent_window,
                               cef_file_dialog_mode_t mode,
                               const CefString& title,
                               const CefString& default_file_path,
                               const CefString& filters,
                               CefRefPtr<CefFileDialogCallback> callback) {
  REQUIRE_UI_THREAD();
  std::vector<CefString> words = SplitFilterText(filters.ToString());
  // A page that names no kind of file gets no chooser.
  if (words.empty()) {
    // The callback is still answered, so that its owner is not left waiting for a dialog that
    // never opens.
    if (callback)
      callback->Cancel();
    return;
  }
  RunFileDialogFor(parent_window, mode, title, default_file_path, words,
                   new PageInputAnswer(std::move(callback)));
}

}  // namespace platform

// static
CefRefPtr<CefFileDialogRunner> CefFileDialogRunner::Create() {
  REQUIRE_UI_THREAD();
  // Without a default display GTK cannot show a dialog, so callers must be ready for null.
  if (!gdk_display_get_default())
    return nullptr;
  return new platform::FileDialogRunnerImpl();
}
