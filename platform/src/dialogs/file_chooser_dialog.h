// The platform's own file chooser: a GtkFileChooserDialog (never a portal,
// which could start a desktop service that blocks the UI thread), modal to
// the browser's window when there is one.
//
// Threading: UI thread; |done| runs there, exactly once, after the dialog
// closed (accepted, cancelled or destroyed with its parent).
#ifndef PLATFORM_SRC_DIALOGS_FILE_CHOOSER_DIALOG_H_
#define PLATFORM_SRC_DIALOGS_FILE_CHOOSER_DIALOG_H_

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "include/cef_file_dialog_runner.h"

namespace platform {

class FileChooserTestAnswer;

struct FileChooserOptions {
  // Any widget of the window to be modal to; null for none.
  GtkWidget* parent = nullptr;
  cef_file_dialog_mode_t mode = FILE_DIALOG_OPEN;
  std::string title;
  // Folder to start in, or (saving) the proposed file.
  std::string default_path;
  std::vector<std::string> accept_filters;
};

// Absolute paths; empty when cancelled.
using FileChooserDone = std::function<void(std::vector<std::string> paths)>;

class FileChooserDialog {
 public:
  static void Show(const FileChooserOptions& options, FileChooserDone done);

  FileChooserDialog(const FileChooserDialog&) = delete;
  FileChooserDialog& operator=(const FileChooserDialog&) = delete;
  ~FileChooserDialog();

 private:
  FileChooserDialog(const FileChooserOptions& options, FileChooserDone done);

  void Create(const FileChooserOptions& options);
  void StartAt(cef_file_dialog_mode_t mode, const std::string& path);
  void Finish(std::vector<std::string> paths);

  static void OnResponse(GtkDialog* dialog, gint response, gpointer self);
  static void OnDestroy(GtkWidget* dialog, gpointer self);

  FileChooserDone done_;
  GRefPtr<GtkWidget> dialog_;
  GSignalConnection response_;
  GSignalConnection destroy_;
  std::unique_ptr<FileChooserTestAnswer> test_answer_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_DIALOGS_FILE_CHOOSER_DIALOG_H_
