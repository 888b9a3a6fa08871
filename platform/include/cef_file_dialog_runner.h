// Native file choosers: the dialog modes, the answer callback of a chooser
// the client opens itself, and a runner that opens one without a browser.
//
// Threading: UI thread. The answer comes later on the UI thread, once the
// user closes the chooser; the runner keeps itself alive until then.
#ifndef PLATFORM_INCLUDE_CEF_FILE_DIALOG_RUNNER_H_
#define PLATFORM_INCLUDE_CEF_FILE_DIALOG_RUNNER_H_

#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

enum cef_file_dialog_mode_t {
  // One existing file.
  FILE_DIALOG_OPEN = 0,
  // One or more existing files.
  FILE_DIALOG_OPEN_MULTIPLE = 1,
  // One existing folder.
  FILE_DIALOG_OPEN_FOLDER = 2,
  // A file name to save to; the file may exist.
  FILE_DIALOG_SAVE = 3,
};

class CefRunFileDialogCallback : public virtual CefBaseRefCounted {
 public:
  // Absolute paths of the choice; empty when the user cancelled.
  virtual void OnFileDialogDismissed(
      const std::vector<CefString>& file_paths) = 0;
};

class CefFileDialogCallback;  // cef_dialog_handler.h

class CefFileDialogRunner : public virtual CefBaseRefCounted {
 public:
  // Null before CefInitialize or without a display.
  static CefRefPtr<CefFileDialogRunner> Create();

  // Shows a chooser in |mode|, modal to |parent_widget| (a GtkWidget* of a
  // window, or null). An empty |title| takes the mode's usual one.
  // |default_file_path| is the folder (or, for saving, the file) to start
  // at. |accept_filters| restricts what is shown; each entry is one of
  //   ".png"             a file extension,
  //   "image/png", "image/*"   a MIME type or group,
  //   "Images|.png;.jpg" a described list of the above,
  //   "tavri#ppt"        a word after the marker: "image", "audio" or
  //                      "video" stand for their MIME group, any other word
  //                      is an extension ("ppt" = ".ppt");
  // a bare word without marker counts the same. Every filter entry
  // becomes one choice of the chooser, after a choice for all of them.
  // |callback| gets the answer exactly once.
  virtual void RunFileDialog(void* parent_widget,
                             cef_file_dialog_mode_t mode,
                             const CefString& title,
                             const CefString& default_file_path,
                             const std::vector<CefString>& accept_filters,
                             CefRefPtr<CefRunFileDialogCallback> callback) = 0;

  // The same chooser answering a page's file input: |filters| is the text
  // the page wrote after "tavri#" in its first accept filter, a list of
  // words separated by "," or ";" (each counted as above, e.g. "image" or
  // "ppt,pptx"). |callback| gets Continue(paths) with the chosen files, or
  // Cancel() when the user chose nothing. A text without any word shows no
  // chooser and cancels at once.
  virtual void Run(void* parent_window,
                   cef_file_dialog_mode_t mode,
                   const CefString& title,
                   const CefString& default_file_path,
                   const CefString& filters,
                   CefRefPtr<CefFileDialogCallback> callback) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_FILE_DIALOG_RUNNER_H_
