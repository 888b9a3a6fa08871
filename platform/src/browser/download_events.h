// Hands the downloads of a browser's view ("download-started" of the web
// context, for this view only) to download jobs. A client without a
// download handler gets no downloads: they are cancelled.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_DOWNLOAD_EVENTS_H_
#define PLATFORM_SRC_BROWSER_DOWNLOAD_EVENTS_H_

#include <webkit2/webkit2.h>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class DownloadEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit DownloadEvents(BrowserImpl* browser);
  DownloadEvents(const DownloadEvents&) = delete;
  DownloadEvents& operator=(const DownloadEvents&) = delete;
  ~DownloadEvents();

  void Disconnect() { connection_.Disconnect(); }

 private:
  static void OnDownloadStarted(WebKitWebContext*,
                                WebKitDownload* download,
                                gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_DOWNLOAD_EVENTS_H_
