/*
 * Records what the browser reports about file choosers, downloads, context menus and closing in
 * public fields of the client, and answers from fields and functions the test sets beforehand. The
 * callbacks append to vectors, bump counters or set flags, so a test can run the message loop
 * until a field shows what it waits for and then check the rest. The two free functions open a
 * browser for such a client and close it again; closing relies on the flag that OnBeforeClose
 * sets.
 */
#include "tests/support/dialog_test_client.h"

#include "tests/support/browser_test_env.h"

namespace test_support {

bool DialogTestClient::DownloadEnded() const {
  // No update yet counts as not ended. Only the newest entry decides, whichever download it
  // belongs to: a complete update of id 1 followed by a progress update of id 2 gives false.
  if (download_updates.empty())
    return false;
  const DownloadUpdate& last = download_updates.back();
  return last.complete || last.canceled || last.interrupted;
}

void DialogTestClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  closed = true;
}

bool DialogTestClient::OnFileDialog(
    CefRefPtr<CefBrowser> browser,
    cef_file_dialog_mode_t mode,
    const CefString& title,
    const CefString& default_file_path,
    const std::vector<CefString>& accept_filters,
    const std::vector<CefString>& accept_extensions,
    const std::vector<CefString>& accept_descriptions,
    CefRefPtr<CefFileDialogCallback> callback) {
  std::vector<std::string> filters;
  filters.reserve(accept_filters.size());
  for (const CefString& filter : accept_filters)
    filters.push_back(filter.ToString());
  // One entry per dialog, added before the test's function runs, so that function can already read
  // it; a dialog without filters leaves an empty list.
  file_dialog_filters.push_back(filters);
  return on_file_dialog && on_file_dialog(mode, accept_filters, callback);
}

bool DialogTestClient::CanDownload(CefRefPtr<CefBrowser> browser,
                                   const CefString& url,
                                   const CefString& request_method) {
  can_download_urls.push_back(url.ToString());
  can_download_methods.push_back(request_method.ToString());
  return can_download;
}

bool DialogTestClient::OnBeforeDownload(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefDownloadItem> download_item,
    const CefString& suggested_name,
    CefRefPtr<CefBeforeDownloadCallback> callback) {
  // False leaves the download to CEF's default handling. With a function set, true tells CEF that
  // the callback decides, at once or later.
  if (!on_before_download)
    return false;
  on_before_download(suggested_name.ToString(), callback);
  return true;
}

void DialogTestClient::OnDownloadUpdated(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefDownloadItem> item,
    CefRefPtr<CefDownloadItemCallback> callback) {
  // Copied into plain values because CEF's item must not be used after this callback returns.
  DownloadUpdate update;
  update.in_progress = item->IsInProgress();
  update.complete = item->IsComplete();
  update.canceled = item->IsCanceled();
  update.interrupted = item->IsInterrupted();
  update.received_bytes = item->GetReceivedBytes();
  update.total_bytes = item->GetTotalBytes();
  update.percent = item->GetPercentComplete();
  update.id = item->GetId();
  update.full_path = item->GetFullPath().ToString();
  update.url = item->GetURL().ToString();
  update.suggested_name = item->GetSuggestedFileName().ToString();
  update.content_disposition = item->GetContentDisposition().ToString();
  update.mime_type = item->GetMimeType().ToString();
  download_updates.push_back(update);
}

void DialogTestClient::OnBeforeContextMenu(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefContextMenuParams> params,
    CefRefPtr<CefMenuModel> model) {
  ++before_context_menu;
  // Both lists describe the latest menu alone and share their indexes, while before_context_menu
  // counts on across menus.
  menu_labels.clear();
  menu_ids.clear();
  for (size_t i = 0; i < model->GetCount(); ++i) {
    menu_labels.push_back(model->GetLabelAt(i).ToString());
    menu_ids.push_back(model->GetCommandIdAt(i));
  }
  link_url = params->GetLinkUrl().ToString();
  type_flags = params->GetTypeFlags();
  // Has to follow the loop above, or the recorded lists would show the test's own changes.
  if (edit_menu)
    edit_menu(params, model);
}

bool DialogTestClient::OnContextMenuCommand(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefContextMenuParams> params,
    int command_id,
    cef_event_flags_t event_flags) {
  commands.push_back(command_id);
  return command_result;
}

void DialogTestClient::OnContextMenuDismissed(CefRefPtr<CefBrowser> browser,
                                              CefRefPtr<CefFrame> frame) {
  ++dismissed;
}

CefRefPtr<CefBrowser> CreateDialogTestBrowser(
    const std::string& url,
    CefRefPtr<DialogTestClient> client,
    bool hidden) {
  return CreateTestBrowser(url, client, hidden);
}

bool CloseDialogTestBrowser(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<DialogTestClient> client) {
  if (!browser)
    return false;
  // The forced close keeps a page's unload handler from cancelling it. An invalid browser is not
  // asked again.
  if (browser->IsValid())
    browser->GetHost()->CloseBrowser(true);
  // The flag is never cleared, so the wait returns at once for a client that has already seen a
  // browser close.
  return RunUntil([client] { return client->closed; });
}

}  // namespace test_support
