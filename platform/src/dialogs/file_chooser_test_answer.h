// Answers a shown file chooser for a test (CefAnswerNextFileDialogForTesting):
// describes the dialog to the test, chooses the files the test returns in
// the dialog itself, waits until the chooser reports them as its
// selection, and accepts. An empty answer cancels.
//
// Threading: UI thread; works from main-loop sources.
#ifndef PLATFORM_SRC_DIALOGS_FILE_CHOOSER_TEST_ANSWER_H_
#define PLATFORM_SRC_DIALOGS_FILE_CHOOSER_TEST_ANSWER_H_

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_testing.h"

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
  std::vector<std::string> Selection() const;
  bool SelectionMatches() const;
  CefFileDialogForTesting Describe() const;
  void Schedule(unsigned interval_ms);

  static gboolean OnTimer(gpointer self);

  GtkFileChooserDialog* const dialog_;
  Answer answer_;
  std::vector<std::string> paths_;
  bool chosen_ = false;
  int polls_left_ = 0;
  GUniquePtr<GSource> timer_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_DIALOGS_FILE_CHOOSER_TEST_ANSWER_H_
