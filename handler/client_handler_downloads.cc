// ClientHandler: downloads and file choosers.
#include "handler/client_handler.h"

#include <string>

#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "handler/download_folder.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_dialog_runner.h"

namespace client {
namespace {

// Marks the accept filters of inputs meant for the client's own chooser.
constexpr char kClientChooserMarker[] = "tavri#";

}  // namespace

bool ClientHandler::CanDownload(CefRefPtr<CefBrowser> browser,
                                const CefString& url,
                                const CefString& request_method) {
  REQUIRE_UI_THREAD();
  return true;
}

// The target is only a proposal for the save dialog: the user's choice there decides where the
// file goes. Returning true tells CEF that the callback answers for this download.
bool ClientHandler::OnBeforeDownload(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefDownloadItem> download_item,
    const CefString& suggested_name,
    CefRefPtr<CefBeforeDownloadCallback> callback) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("%s", last_download_path.c_str());
  const std::string name = suggested_name.ToString();
  std::string target;
  // The remembered folder wins over the main context's path. With no folder and no context the
  // target stays empty, and the dialog is still asked for.
  if (!last_download_path.empty()) {
    target = DownloadFolder::Join(last_download_path, name);
  } else if (MainContext* context = MainContext::Get()) {
    target = context->GetDownloadPath(name);
  }
  TAVRI_LOG("%s", target.c_str());
  callback->Continue(target, /*show_dialog=*/true);
  return true;
}

void ClientHandler::OnDownloadUpdated(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefDownloadItem> download_item,
    CefRefPtr<CefDownloadItemCallback> callback) {
  REQUIRE_UI_THREAD();
  // CEF reports progress through this method many times per download. Only a completed one changes
  // the folder, so a cancelled or running download leaves the next proposal as it was.
  if (!download_item->IsComplete())
    return;
  last_download_path =
      DownloadFolder::FolderOf(download_item->GetFullPath().ToString());
}

bool ClientHandler::OnFileDialog(
    CefRefPtr<CefBrowser> browser,
    cef_file_dialog_mode_t mode,
    const CefString& title,
    const CefString& default_file_path,
    const std::vector<CefString>& accept_filters,
    const std::vector<CefString>& accept_extensions,
    const std::vector<CefString>& accept_descriptions,
    CefRefPtr<CefFileDialogCallback> callback) {
  REQUIRE_UI_THREAD();
  // False leaves the choice to CEF's default dialog. Only the first filter is examined, so a
  // marker in a later one has no effect.
  if (accept_filters.empty())
    return false;
  const std::string first = accept_filters.front().ToString();
  const size_t marker = first.find(kClientChooserMarker);
  if (marker == std::string::npos)
    return false;
  // sizeof counts the terminating null, hence the minus one: the marker has 6 characters, so
  // "tavri#abc" gives substr(0 + 7 - 1), which is "abc". Text before the marker is dropped too.
  const std::string filters =
      first.substr(marker + sizeof(kClientChooserMarker) - 1);
  CefRefPtr<CefFileDialogRunner> runner = CefFileDialogRunner::Create();
  // Released unanswered, the callback counts as a cancelled chooser.
  if (!runner)
    return true;
  MainContext* context = MainContext::Get();
  void* parent = context ? context->GetNativeWindowHandle() : nullptr;
  // The runner takes over the callback, and returning true keeps CEF from opening its own dialog
  // as well.
  runner->Run(parent, mode, title, default_file_path, filters, callback);
  return true;
}

}  // namespace client
