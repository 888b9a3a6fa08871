// One download of a browser, from "download-started" to its end: asks the
// client's download handler whether and where to save, shows the save
// dialog when the client wants one, and reports progress.
//
// A job keeps itself (and its browser) alive until the download ended;
// the callbacks handed to the client hold it too.
//
// Threading: UI thread; the handler is called there.
#ifndef PLATFORM_SRC_BROWSER_DOWNLOAD_JOB_H_
#define PLATFORM_SRC_BROWSER_DOWNLOAD_JOB_H_

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "include/cef_browser.h"
#include "include/cef_download_handler.h"
#include "src/browser/download_item_impl.h"

namespace platform {

class DownloadJob : public virtual CefBaseRefCounted {
 public:
  // Takes over |download| of |browser|'s view; a client without a
  // download handler gets the engine's default (the download folder).
  static void Start(CefRefPtr<CefBrowser> browser,
                    CefRefPtr<CefDownloadHandler> handler,
                    WebKitDownload* download);

  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

  // The client's answer to OnBeforeDownload; only the first counts.
  void Continue(const std::string& path, bool show_dialog);
  void Cancel();

  // The file name to save under: the last part of |suggested|, or
  // "download" when that is empty or names a folder.
  static std::string SafeFileName(const std::string& suggested);

 private:
  DownloadJob(CefRefPtr<CefBrowser> browser,
              CefRefPtr<CefDownloadHandler> handler,
              WebKitDownload* download);
  ~DownloadJob() override;

  void Connect();
  bool DecideDestination(const std::string& suggested_name);
  void SetDestination(const std::string& path, bool allow_overwrite);
  void Update(DownloadState::Phase phase);
  void Refresh();
  void End();
  std::string DefaultPath() const;

  static gboolean OnDecideDestination(WebKitDownload*,
                                      gchar* suggested_filename,
                                      gpointer self);
  static void OnCreatedDestination(WebKitDownload*, gchar*, gpointer self);
  static void OnReceivedData(WebKitDownload*, guint64, gpointer self);
  static void OnFailed(WebKitDownload*, GError* error, gpointer self);
  static void OnFinished(WebKitDownload*, gpointer self);

  const CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefDownloadHandler> handler_;
  GRefPtr<WebKitDownload> download_;
  std::vector<GSignalConnection> connections_;
  DownloadState state_;
  // Set while the download runs; dropped when it ended.
  CefRefPtr<DownloadJob> self_;
  bool refused_ = false;
  bool destination_asked_ = false;
  bool answered_ = false;
  bool failed_ = false;

  IMPLEMENT_REFCOUNTING(DownloadJob);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_DOWNLOAD_JOB_H_
