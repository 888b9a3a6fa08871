// A browser client for tests of file choosers, downloads and context
// menus: each handler callback is recorded and can be steered by a
// std::function the test sets.
//
// Threading: UI thread (the test's main thread).
#ifndef TESTS_SUPPORT_DIALOG_TEST_CLIENT_H_
#define TESTS_SUPPORT_DIALOG_TEST_CLIENT_H_

#include <functional>
#include <string>
#include <vector>

#include "include/cef_client.h"

namespace test_support {

// A snapshot of one progress report in plain values, so a test can read it after CEF's item is
// gone. OnDownloadUpdated adds one per call, and DownloadEnded reads the three end flags of the
// last one.
struct DownloadUpdate {
  bool in_progress = false;
  bool complete = false;
  bool canceled = false;
  bool interrupted = false;
  int64_t received_bytes = 0;
  int64_t total_bytes = 0;
  // CEF gives -1 here while the total size is unknown.
  int percent = 0;
  // Tells downloads apart when the updates of several are mixed in one list.
  uint32_t id = 0;
  std::string full_path;
  std::string url;
  std::string suggested_name;
  std::string content_disposition;
  std::string mime_type;
};

// One object is the client and all four of its handlers, so every callback writes to the same
// fields and the test needs to hold one reference only. What a test sets should be in place before
// the event it steers, since the callbacks read it when they run.
class DialogTestClient : public CefClient,
                         public CefLifeSpanHandler,
                         public CefDialogHandler,
                         public CefDownloadHandler,
                         public CefContextMenuHandler {
 public:
  DialogTestClient() = default;
  DialogTestClient(const DialogTestClient&) = delete;
  DialogTestClient& operator=(const DialogTestClient&) = delete;

  // Dialog handler: null leaves the chooser to the platform.
  std::function<bool(cef_file_dialog_mode_t,
                     const std::vector<CefString>& filters,
                     CefRefPtr<CefFileDialogCallback>)>
      on_file_dialog;
  // The outer list has one entry per dialog, the inner one that dialog's accept filters; it fills
  // even while on_file_dialog is unset.
  std::vector<std::vector<std::string>> file_dialog_filters;

  // Download handler.
  bool can_download = true;
  // A function set here takes over the callback: the download waits until it is continued, so a
  // test may keep the callback and answer later.
  std::function<void(const std::string& suggested_name,
                     CefRefPtr<CefBeforeDownloadCallback>)>
      on_before_download;
  // Grows together with can_download_methods, so the same index in both describes one question.
  // Refused downloads are listed too.
  std::vector<std::string> can_download_urls;
  std::vector<std::string> can_download_methods;
  // Updates of all downloads in order of arrival, never cleared here.
  std::vector<DownloadUpdate> download_updates;
  bool DownloadEnded() const;

  // Context-menu handler: |edit_menu| may change the model.
  std::function<void(CefRefPtr<CefContextMenuParams>, CefRefPtr<CefMenuModel>)>
      edit_menu;
  // The answer to each chosen command: true tells CEF it is handled, so the command's built-in
  // action does not run; false lets it run.
  bool command_result = true;
  std::vector<std::string> menu_labels;  // the engine's items, as offered
  std::vector<int> menu_ids;
  // Ids of the chosen commands in order, kept across menus, unlike menu_ids.
  std::vector<int> commands;
  int dismissed = 0;
  int before_context_menu = 0;
  // Belongs to the latest menu, as type_flags does; empty when that menu was not opened on a link.
  std::string link_url;
  int type_flags = 0;

  // Set by OnBeforeClose and polled by CloseDialogTestBrowser. It stays true, so use a fresh
  // client for each browser whose closing matters.
  bool closed = false;

  // CEF asks these getters for its handlers, and the base class answers null; without an override
  // here the matching callbacks would not arrive.
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefDialogHandler> GetDialogHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override {
    return this;
  }

  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  bool OnFileDialog(CefRefPtr<CefBrowser> browser,
                    cef_file_dialog_mode_t mode,
                    const CefString& title,
                    const CefString& default_file_path,
                    const std::vector<CefString>& accept_filters,
                    const std::vector<CefString>& accept_extensions,
                    const std::vector<CefString>& accept_descriptions,
                    CefRefPtr<CefFileDialogCallback> callback) override;

  bool CanDownload(CefRefPtr<CefBrowser> browser,
                   const CefString& url,
                   const CefString& request_method) override;
  bool OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params,
                            int command_id,
                            cef_event_flags_t event_flags) override;
  void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame) override;

 private:
  // Private, so that only the reference count can end the object: create it with new and hold it
  // in a CefRefPtr, not on the stack.
  ~DialogTestClient() override = default;

  // Supplies the single counter that the client and its handler bases share.
  IMPLEMENT_REFCOUNTING(DialogTestClient);
};

// A browser for |client| in a window of its own, loading |url|.
CefRefPtr<CefBrowser> CreateDialogTestBrowser(
    const std::string& url,
    CefRefPtr<DialogTestClient> client,
    bool hidden);
// Closes |browser| (forced) and waits for OnBeforeClose.
bool CloseDialogTestBrowser(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<DialogTestClient> client);

}  // namespace test_support

#endif  // TESTS_SUPPORT_DIALOG_TEST_CLIENT_H_
