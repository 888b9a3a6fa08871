/*
 * Shows native choosers and turns what the user picked into pushes to the page. The Open functions
 * pack a Request, post RunChooser to the UI thread and reply at once. A Chooser carries the
 * Request through the dialog and posts it back with the paths to the task thread, where the
 * request's type selects the handler. Media files take one more step through MediaSelection before
 * PushMediaList reports them. The Request is moved from step to step, so it has one owner at a
 * time and overlapping choosers share none of it.
 */
#include "bridge/file_dialog.h"

#include <algorithm>
#include <utility>

#include "bridge/browser_callback.h"
#include "bridge/media_selection.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_dialog_runner.h"
#include "include/cef_parser.h"
#include "util/regular_file.h"
#include "util/tavri_util.h"

namespace client::browser::tavri {
namespace {

constexpr char kFileNamePush[] = "getFileNameComplete";
// A piece of "acceptFilters" with this marker in front is a filter that the
// chooser reads as a file-type word.
constexpr char kFilterMarker[] = "tavri#";

// A plain substring test that minds letter case: "pptx" mentions ppt, "PPT" does not.
bool Mentions(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

}  // namespace

// One chooser on screen and the request it answers.
class FileDialog::Chooser : public CefRunFileDialogCallback {
 public:
  Chooser(CefRefPtr<FileDialog> dialog, std::unique_ptr<Request> request)
      : dialog_(std::move(dialog)), request_(std::move(request)) {}

  // UI thread, once.
  void OnFileDialogDismissed(
      const std::vector<CefString>& file_paths) override {
    // The first dismissal moves the request away, so a second call finds null here and sends no
    // second answer.
    if (!request_)
      return;
    // The paths become UTF-8 strings of their own, because the task runs after the caller's vector
    // may be gone.
    std::vector<std::string> paths(file_paths.begin(), file_paths.end());
    // The bound task holds a reference to the dialog, so the dialog lives until the answer is
    // handled even if the chooser is released first.
    dialog_->task_runner_->PostTask(CefCreateClosureTask(
        base::BindOnce(&FileDialog::OnFileDialogDismissed, dialog_.get(),
                       std::move(request_), std::move(paths))));
  }

 private:
  ~Chooser() override = default;

  // Keeps the dialog alive while its chooser is on screen.
  const CefRefPtr<FileDialog> dialog_;
  std::unique_ptr<Request> request_;

  IMPLEMENT_REFCOUNTING(Chooser);
};

// Only the identifier is kept; a null browser is stored as 0.
FileDialog::FileDialog(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefTaskRunner> task_runner)
    : browser_id_(browser ? browser->GetIdentifier() : 0),
      task_runner_(std::move(task_runner)) {
  REQUIRE_UI_THREAD();
}

FileDialog::~FileDialog() = default;

void FileDialog::OpenFileSelectionDialog(CefRefPtr<CefDictionaryValue> params,
                                         CefRefPtr<QueryCallback> callback,
                                         CefRefPtr<CefFrame> frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // With an empty dictionary the reads below give empty texts and false, so they need no null
  // checks.
  if (!params)
    params = CefDictionaryValue::Create();
  auto request = std::make_unique<Request>();
  request->frame = frame;
  request->accept_filters = params->GetString("acceptFilters").ToString();
  const bool multi_select = params->GetBool("multiSelect");
  request->type = params->GetString("type").ToString();
  // An explicit type wins over the filters. With filters "mp4&ppt" and no type the request is
  // media, because mp4 is tested first. With neither word the type stays empty, and the choice is
  // only logged.
  if (request->type.empty() && Mentions(request->accept_filters, "mp4"))
    request->type = "media";
  else if (request->type.empty() && Mentions(request->accept_filters, "ppt"))
    request->type = "ppt";
  TAVRI_LOG("acceptFilters:%s, multiSelect:%d, type:%s",
            request->accept_filters.c_str(), multi_select ? 1 : 0,
            request->type.c_str());

  // "mp4&mov" becomes the two filters "tavri#mp4" and "tavri#mov".
  std::vector<CefString> filters;
  for (const std::string& piece :
       tavri_util::SplitString(request->accept_filters, "&", true)) {
    filters.emplace_back(kFilterMarker + piece);
  }
  CefPostTask(TID_UI,
              base::BindOnce(
                  &FileDialog::RunChooser, this, std::move(request),
                  multi_select ? FILE_DIALOG_OPEN_MULTIPLE : FILE_DIALOG_OPEN,
                  CefString(), std::move(filters)));
  // Code 0 says only that the request was accepted; nothing has been chosen yet.
  browser_callback::OnCallbackSuccess(callback, std::string());
}

void FileDialog::OpenFolderSelectionDialog(CefRefPtr<CefDictionaryValue> params,
                                           CefRefPtr<QueryCallback> callback,
                                           CefRefPtr<CefFrame> frame,
                                           const CefString& push_name,
                                           FolderChosen completion) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (!params)
    params = CefDictionaryValue::Create();
  auto request = std::make_unique<Request>();
  request->frame = frame;
  request->type = "folder";
  request->push_name = push_name;
  request->completion = std::move(completion);
  // Only the presence of the key counts: an empty "funcname" sets the mark too, and its value goes
  // no further than the log.
  if (params->HasKey("funcname")) {
    TAVRI_LOG("funcname:%s", params->GetString("funcname").ToString().c_str());
    request->mark_funcname = true;
  }
  CefPostTask(
      TID_UI,
      base::BindOnce(&FileDialog::RunChooser, this, std::move(request),
                     FILE_DIALOG_OPEN_FOLDER, params->GetString("defaultPath"),
                     std::vector<CefString>()));
  browser_callback::OnCallbackSuccess(callback, std::string());
}

void FileDialog::RunChooser(std::unique_ptr<Request> request,
                            cef_file_dialog_mode_t mode,
                            const CefString& default_path,
                            const std::vector<CefString>& filters) {
  REQUIRE_UI_THREAD();
  // Made before the browser is looked up, because the chooser is what takes the request back to
  // the task thread, with or without a window.
  CefRefPtr<Chooser> chooser = new Chooser(this, std::move(request));
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::GetBrowserByIdentifier(browser_id_);
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  // A browser that is gone shows nothing: the request ends as cancelled.
  if (!host) {
    // Takes the same route as a real cancel, so a folder request's completion still runs, on the
    // task thread.
    chooser->OnFileDialogDismissed({});
    return;
  }
  host->RunFileDialog(mode, CefString(), default_path, filters, chooser);
}

// The request is destroyed when this returns, so a handler that starts later work must copy or
// move out what that work needs.
void FileDialog::OnFileDialogDismissed(std::unique_ptr<Request> request,
                                       const std::vector<std::string>& paths) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  if (request->type == "ppt")
    HandlePPTSelection(*request, paths);
  else if (request->type == "media")
    HandleMediaSelection(*request, paths);
  else if (request->type == "folder")
    HandleFolderSelection(*request, paths);
  else
    TAVRI_LOG("unknown type:%s", request->type.c_str());
}

void FileDialog::HandlePPTSelection(const Request& request,
                                    const std::vector<std::string>& paths) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  if (paths.empty()) {
    // Nested, so that a cancel has the same shape as the answer below, with "fileName" inside
    // "data".
    ReportNoFileSelection(request, true);
    return;
  }
  // Only the first file is reported, even when several were selected.
  const std::string& path = paths.front();
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  // Percent-encoded with spaces as %20 rather than plus signs: "a b.ppt" is sent as "a%20b.ppt".
  // The page has to decode it.
  data->SetString("fileName", CefURIEncode(path, false));
  data->SetString("acceptFilters", request.accept_filters);
  // Sent as decimal text, which is not bound by the 32-bit range of SetInt.
  data->SetString("fileSize",
                  std::to_string(tavri_util::ReadableFileSize(path)));
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetInt("code", 0);
  params->SetDictionary("data", data);
  browser_callback::CallJSCode(request.frame, kFileNamePush, params);
}

void FileDialog::HandleMediaSelection(const Request& request,
                                      const std::vector<std::string>& paths) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (paths.empty()) {
    ReportNoFileSelection(request, false);
    return;
  }
  // With 25 files the first 20 are inspected and "fileDiscarded" is true; with exactly 20 it is
  // false.
  const size_t count = std::min(paths.size(), kMaxMediaFiles);
  // The callback is static and binds its own frame and filters, so it needs neither this dialog
  // nor the request when the inspection ends. Its one open argument, the file list, is supplied
  // when it is run.
  MediaSelection::Inspect(
      std::vector<std::string>(paths.begin(), paths.begin() + count),
      task_runner_,
      base::BindOnce(&FileDialog::PushMediaList, request.frame,
                     request.accept_filters, paths.size() > kMaxMediaFiles));
}

// static
void FileDialog::PushMediaList(CefRefPtr<CefFrame> frame,
                               const std::string& accept_filters,
                               bool discarded,
                               CefRefPtr<CefListValue> file_list) {
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetBool("fileDiscarded", discarded);
  params->SetList("fileList", file_list);
  params->SetString("acceptFilters", accept_filters);
  params->SetInt("code", 0);
  browser_callback::CallJSCode(frame, kFileNamePush, params);
}

// The request is not const here, because running the completion moves it out. A OnceCallback can
// run only once, and each path below runs it at most once.
void FileDialog::HandleFolderSelection(Request& request,
                                       const std::vector<std::string>& paths) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (paths.empty()) {
    TAVRI_LOG("file paths are empty");
    if (request.completion)
      std::move(request.completion).Run(CefString());
    return;
  }
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetString("fileDirectory", paths.front());
  if (request.mark_funcname)
    params->SetInt("funcname", 1);
  if (!request.push_name.empty()) {
    TAVRI_LOG("js_callback:%s", request.push_name.ToString().c_str());
    browser_callback::CallJSCode(request.frame, request.push_name.ToString(),
                                 params);
  }
  // Runs after the push was posted, so a push that the completion makes from this thread reaches
  // the page second.
  if (request.completion)
    std::move(request.completion).Run(paths.front());
}

// Code is 0 for a cancel too, so the page can tell it from a choice only by the empty "fileName".
void FileDialog::ReportNoFileSelection(const Request& request, bool nested) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetInt("code", 0);
  if (nested) {
    CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
    data->SetString("acceptFilters", request.accept_filters);
    data->SetString("fileName", "");
    params->SetDictionary("data", data);
  } else {
    params->SetString("acceptFilters", request.accept_filters);
    params->SetString("fileName", "");
  }
  browser_callback::CallJSCode(request.frame, kFileNamePush, params);
}

}  // namespace client::browser::tavri
