/*
 * Shows a GTK file chooser and hands the chosen paths to a callback. Show allocates an object that
 * builds and presents the dialog, then returns at once; the rest runs from GTK signals. A response
 * collects the paths, runs the callback and destroys the widget, and the "destroy" handler frees
 * the object. When the dialog goes without a response, that handler reports an empty result
 * itself. Both routes end in Finish, which empties |done_| so that the second call does nothing.
 */
#include "src/dialogs/file_chooser_dialog.h"

#include <utility>

#include "src/glib/g_unique_ptr.h"
#include "src/dialogs/accept_filter_set.h"
#include "src/dialogs/file_chooser_test_answer.h"

namespace platform {
namespace {

// Opening one file and opening several share an action here; Create turns on multiple selection
// separately.
GtkFileChooserAction ActionOf(cef_file_dialog_mode_t mode) {
  switch (mode) {
    case FILE_DIALOG_OPEN_FOLDER:
      return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case FILE_DIALOG_SAVE:
      return GTK_FILE_CHOOSER_ACTION_SAVE;
    case FILE_DIALOG_OPEN:
    case FILE_DIALOG_OPEN_MULTIPLE:
      break;
  }
  return GTK_FILE_CHOOSER_ACTION_OPEN;
}

const char* DefaultTitle(cef_file_dialog_mode_t mode) {
  switch (mode) {
    case FILE_DIALOG_OPEN_MULTIPLE:
      return "Open Files";
    case FILE_DIALOG_OPEN_FOLDER:
      return "Select Folder";
    case FILE_DIALOG_SAVE:
      return "Save File";
    case FILE_DIALOG_OPEN:
      break;
  }
  return "Open File";
}

// The underscore marks the mnemonic: "_Save" shows as "Save" and answers to Alt+S.
const char* AcceptLabel(cef_file_dialog_mode_t mode) {
  switch (mode) {
    case FILE_DIALOG_OPEN_FOLDER:
      return "_Select";
    case FILE_DIALOG_SAVE:
      return "_Save";
    case FILE_DIALOG_OPEN:
    case FILE_DIALOG_OPEN_MULTIPLE:
      break;
  }
  return "_Open";
}

GtkWindow* WindowOf(GtkWidget* widget) {
  if (!widget)
    return nullptr;
  // For a widget that is in no window, GTK returns the topmost ancestor, possibly the widget
  // itself, so the result still has to be checked for being a toplevel window.
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  return top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top)
             ? GTK_WINDOW(top)
             : nullptr;
}

std::vector<std::string> ChosenPaths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* it = files; it; it = it->next) {
    // The list and its strings belong to the caller: this frees each string, also one that is
    // skipped, and g_slist_free below frees only the nodes.
    GUniqueChars path(static_cast<char*>(it->data));
    if (path && g_path_is_absolute(path.get()))
      paths.emplace_back(path.get());
  }
  g_slist_free(files);
  return paths;
}

}  // namespace

// static
void FileChooserDialog::Show(const FileChooserOptions& options,
                             FileChooserDone done) {
  // Owns itself until the dialog goes.
  auto* chooser = new FileChooserDialog(options, std::move(done));
  // A pending test answer is used up here, after the constructor has presented the dialog. Start
  // only sets a timer, so the answer is given from the main loop and not inside Show.
  chooser->test_answer_ = FileChooserTestAnswer::TakePending(
      GTK_FILE_CHOOSER_DIALOG(chooser->dialog_.get()));
  if (chooser->test_answer_)
    chooser->test_answer_->Start();
}

FileChooserDialog::FileChooserDialog(const FileChooserOptions& options,
                                     FileChooserDone done)
    : done_(std::move(done)) {
  Create(options);
}

// Defined here because the header only forward-declares FileChooserTestAnswer, which the
// unique_ptr must see complete to delete. |test_answer_| is the last member and so goes first,
// while |dialog_| still holds the widget it points to.
FileChooserDialog::~FileChooserDialog() = default;

void FileChooserDialog::Create(const FileChooserOptions& options) {
  const char* title = options.title.empty() ? DefaultTitle(options.mode)
                                            : options.title.c_str();
  GtkWindow* parent = WindowOf(options.parent);
  dialog_ = GRefPtr<GtkWidget>::Ref(gtk_file_chooser_dialog_new(
      title, parent, ActionOf(options.mode), "_Cancel", GTK_RESPONSE_CANCEL,
      AcceptLabel(options.mode), GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_.get());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog_.get()),
                                  GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog_.get()), parent != nullptr);
  // If the parent goes first, the dialog gets "destroy" without "response", and OnDestroy reports
  // the empty result.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog_.get()), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(
      chooser, options.mode == FILE_DIALOG_OPEN_MULTIPLE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Filters would hide folders from a folder chooser.
  if (options.mode != FILE_DIALOG_OPEN_FOLDER) {
    for (const GRefPtr<GtkFileFilter>& filter :
         BuildFileFilters(options.accept_filters)) {
      gtk_file_chooser_add_filter(chooser, filter.get());
    }
  }
  StartAt(options.mode, options.default_path);
  response_ = GSignalConnection::Connect(
      dialog_.get(), "response", G_CALLBACK(&FileChooserDialog::OnResponse),
      this);
  destroy_ = GSignalConnection::Connect(
      dialog_.get(), "destroy", G_CALLBACK(&FileChooserDialog::OnDestroy),
      this);
  gtk_window_present(GTK_WINDOW(dialog_.get()));
}

// Must run before the dialog is presented. An existing directory becomes the start folder in every
// mode. Otherwise the path is split: saving to "/home/u/a.txt" starts in "/home/u" and proposes
// "a.txt".
void FileChooserDialog::StartAt(cef_file_dialog_mode_t mode,
                                const std::string& path) {
  if (path.empty() || !g_path_is_absolute(path.c_str()))
    return;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_.get());
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  GUniqueChars folder(g_path_get_dirname(path.c_str()));
  GUniqueChars name(g_path_get_basename(path.c_str()));
  // A missing folder leaves the chooser's own start folder, but a save still gets its proposed
  // name.
  if (g_file_test(folder.get(), G_FILE_TEST_IS_DIR))
    gtk_file_chooser_set_current_folder(chooser, folder.get());
  // GTK takes a proposed name only in save mode, where the file need not exist; when opening, just
  // an existing file is preselected.
  if (mode == FILE_DIALOG_SAVE)
    gtk_file_chooser_set_current_name(chooser, name.get());
  else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
    gtk_file_chooser_select_filename(chooser, path.c_str());
}

void FileChooserDialog::Finish(std::vector<std::string> paths) {
  // A moved-from std::function has an unspecified value, so the member is set to null explicitly;
  // the later Finish from OnDestroy relies on that.
  FileChooserDone done = std::move(done_);
  done_ = nullptr;
  if (done)
    done(std::move(paths));
}

// static
void FileChooserDialog::OnResponse(GtkDialog* dialog,
                                   gint response,
                                   gpointer self) {
  auto* chooser = static_cast<FileChooserDialog*>(self);
  std::vector<std::string> paths;
  // Any other response, such as Cancel or closing the window, leaves the list empty.
  if (response == GTK_RESPONSE_ACCEPT)
    paths = ChosenPaths(GTK_FILE_CHOOSER(dialog));
  // Must come before the widget is destroyed: that runs OnDestroy, which would report an empty
  // result first and delete |chooser|.
  chooser->Finish(std::move(paths));
  // "destroy" follows and frees the chooser.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// static
void FileChooserDialog::OnDestroy(GtkWidget*, gpointer self) {
  // Takes over the ownership that Show gave up; the object is deleted when this handler returns.
  std::unique_ptr<FileChooserDialog> chooser(
      static_cast<FileChooserDialog*>(self));
  chooser->response_.Disconnect();
  // GTK may emit "destroy" again when the last reference is dropped, which would reach a
  // half-deleted object.
  chooser->destroy_.Disconnect();
  chooser->Finish({});
}

}  // namespace platform
