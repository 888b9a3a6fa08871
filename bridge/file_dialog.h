// The native choosers the classroom page asks for: files (courseware, or
// audio, video and pictures, which are inspected for a preview list) and
// folders (for recordings, screenshots and study materials). The answer
// reaches the page later, as a push into the frame that asked.
//
// Each request keeps what its answer needs (the frame that asked, the kind
// of request, its push name, completion and filters) with its own chooser,
// so that requests that overlap (a page may ask twice before the user
// answered) each get their own answer.
//
// Threading: made on the UI thread. The Open* functions and the result
// handlers run on the handler's task thread ("BrowserTaskThread",
// |task_runner|); the choosers
// run on the UI thread, which hands their answers to the task thread. The
// media files of a selection are inspected on the platform's
// TID_FILE_USER_VISIBLE thread (see MediaSelection), so that neither the
// window nor the handler's other functions wait for them. Pushes leave
// from the task thread.
#ifndef BRIDGE_FILE_DIALOG_H_
#define BRIDGE_FILE_DIALOG_H_

#include <memory>
#include <string>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_task.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri {

class FileDialog : public CefBaseRefCounted {
 public:
  // Gets the chosen folder, or an empty text when the user cancelled.
  using FolderChosen = base::OnceCallback<void(const CefString& folder)>;
  using QueryCallback = CefMessageRouterBrowserSide::Callback;

  // At most this many media files of one selection are inspected.
  static constexpr size_t kMaxMediaFiles = 20;

  // What the answer of one chooser needs.
  struct Request {
    // "ppt", "media" or "folder": how the answer is handled.
    std::string type;
    // The frame that asked, which receives the push.
    CefRefPtr<CefFrame> frame;
    CefString push_name;
    FolderChosen completion;
    // The request's "acceptFilters", echoed in file answers.
    std::string accept_filters;
    bool mark_funcname = false;
  };

  FileDialog(CefRefPtr<CefBrowser> browser,
             CefRefPtr<CefTaskRunner> task_runner);
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  // "OpenFileDialog": a file chooser for the kinds named in the params'
  // "acceptFilters" (words joined by "&", such as "mp4&mov" or "ppt&pptx"),
  // for several files when "multiSelect" is true. "type" says how the
  // choice is reported: "media" (each file inspected), "ppt" (the first
  // file's name and size), or, when empty, "media" if the filters mention
  // mp4, else "ppt" if they mention ppt; a choice of any other type is not
  // reported. Replies code 0 at once; the choice comes as the push
  // "getFileNameComplete".
  void OpenFileSelectionDialog(CefRefPtr<CefDictionaryValue> params,
                               CefRefPtr<QueryCallback> callback,
                               CefRefPtr<CefFrame> frame);

  // A folder chooser that starts in the params' "defaultPath" when that
  // folder exists. Replies code 0 at once. Once the user chose, the push
  // |push_name| (when not empty) carries {"fileDirectory": folder} and,
  // when the params had "funcname", "funcname": 1; |completion| (when set)
  // gets the folder on the task thread, or an empty text when the user
  // cancelled, which sends no push. "GetRecordFileDirectory" and
  // "OpenFileSaveDirectory" pass their push names and no completion; the
  // study-materials download passes its completion and no push name.
  void OpenFolderSelectionDialog(CefRefPtr<CefDictionaryValue> params,
                                 CefRefPtr<QueryCallback> callback,
                                 CefRefPtr<CefFrame> frame,
                                 const CefString& push_name,
                                 FolderChosen completion);

  // The answer of |request|'s chooser: |paths| (empty when cancelled) on
  // the task thread, handled by the request's type.
  void OnFileDialogDismissed(std::unique_ptr<Request> request,
                             const std::vector<std::string>& paths);

  // The result handlers, by the kind of the request (task thread).
  void HandlePPTSelection(const Request& request,
                          const std::vector<std::string>& paths);
  void HandleMediaSelection(const Request& request,
                            const std::vector<std::string>& paths);
  void HandleFolderSelection(Request& request,
                             const std::vector<std::string>& paths);
  // The push of a cancelled file chooser: "fileName" empty, inside "data"
  // when |nested| (courseware), beside "code" otherwise (media).
  void ReportNoFileSelection(const Request& request, bool nested);

 private:
  class Chooser;

  ~FileDialog() override;

  // UI thread.
  void RunChooser(std::unique_ptr<Request> request,
                  cef_file_dialog_mode_t mode,
                  const CefString& default_path,
                  const std::vector<CefString>& filters);
  // Task thread.
  static void PushMediaList(CefRefPtr<CefFrame> frame,
                            const std::string& accept_filters,
                            bool discarded,
                            CefRefPtr<CefListValue> file_list);

  // The browser whose window the choosers are modal to, found again on the
  // UI thread for each chooser: the dialog may go on any thread, a browser
  // only on the UI thread.
  const int browser_id_;
  const CefRefPtr<CefTaskRunner> task_runner_;

  IMPLEMENT_REFCOUNTING(FileDialog);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_FILE_DIALOG_H_
