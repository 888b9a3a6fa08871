// Answers a shown file chooser for a test (CefAnswerNextFileDialogForTesting):
// describes the dialog to the test and chooses what the test returns in the
// dialog itself, as a user would. One file or folder to open is typed into
// the chooser's location field (as after pressing "/"), followed by Return;
// several files are selected in its list, a file to save is named, and the
// chooser accepts once it reports them as its selection. An empty answer
// cancels.
//
// Threading: UI thread; works from main-loop sources.
#ifndef PLATFORM_SRC_DIALOGS_FILE_CHOOSER_TEST_ANSWER_H_
#define PLATFORM_SRC_DIALOGS_FILE_CHOOSER_TEST_ANSWER_H_

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_testing.h"
#include "src/glib/g_unique_ptr.h"

namespace platform {

class FileChooserTestAnswer {
 public:
  using Answer =
      std::function<std::vector<CefString>(const CefFileDialogForTesting&)>;

  // Null unless a test asked to answer the next chooser; the request is
  // used up. |dialog| must outlive the answer.
  static std::unique_ptr<FileChooserTestAnswer> TakePending(
      GtkFileChooserDialog* dialog);
  static void SetPending(Answer answer);

  FileChooserTestAnswer(GtkFileChooserDialog* dialog, Answer answer);
  FileChooserTestAnswer(const FileChooserTestAnswer&) = delete;
  FileChooserTestAnswer& operator=(const FileChooserTestAnswer&) = delete;
  ~FileChooserTestAnswer();

  void Start();

 private:
  // Runs once the dialog had a turn of the loop to show itself.
  bool Step();
  void Choose();
  // Opens the location field with |path| typed in; false when the chooser
  // has none.
  bool TypeLocation(const std::string& path);
  // Whether keys typed now reach this dialog (no other modal window holds
  // them).
  bool HoldsTheKeyboard() const;
  // Whether the location field has the focus and is on screen.
  bool LocationFieldShown() const;
  // Presses Return in the field that has the focus. The chooser may accept
  // and with that destroy this object: false then.
  bool PressReturn();
  std::vector<std::string> Selection() const;
  bool SelectionMatches() const;
  CefFileDialogForTesting Describe() const;
  void Schedule(unsigned interval_ms);

  static gboolean OnTimer(gpointer self);

  GtkFileChooserDialog* const dialog_;
  Answer answer_;
  std::vector<std::string> paths_;
  bool chosen_ = false;
  // The answer was typed into the location field; Return follows.
  bool typed_ = false;
  bool return_pressed_ = false;
  // Cleared when this object goes, for a step that may end it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int polls_left_ = 0;
  GUniquePtr<GSource> timer_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_DIALOGS_FILE_CHOOSER_TEST_ANSWER_H_
